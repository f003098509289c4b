// io's own: the open file behind OpenFileSource and the read-only mappings of it. No
// reader outside io needs these (they read through ByteSource); io's tests do, to
// shorten a file under a mapping.
#pragma once

#include "carvel/io/byte_source.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace carvel {

class MappedRange;

// An existing regular file opened for reading (see OpenFileSource). Reads are
// positioned, so nothing is read that was not asked for.
class PositionedFile final : public ByteSource {
public:
    static std::unique_ptr<PositionedFile> Open(const std::string& path);
    ~PositionedFile() override;

    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
    bool ReadSpreadAt(std::uint64_t offset, std::span<const std::span<std::uint8_t>> parts,
                      std::uint64_t total) override;
    // `length` bytes from `offset` (a multiple of the page size), cut at the end of the
    // file, mapped read-only; nothing where mapping is not available or fails, and the
    // caller reads instead.
    std::unique_ptr<MappedRange> Map(std::uint64_t offset, std::size_t length);

private:
#ifdef _WIN32
    using Handle = void*; // the file's HANDLE
#else
    using Handle = int;
#endif
    PositionedFile(Handle fd, std::uint64_t size) : ByteSource(size), fd_(fd) {}
    // How many bytes of the parts arrived, one after the other from `offset`: fewer at
    // the end of the file or on a read error.
    std::uint64_t ReadCount(std::uint64_t offset, std::span<const std::span<std::uint8_t>> parts);
    Handle fd_;
};

// A stretch of a file mapped read-only, for reading many small records spread over it
// without copying the bytes in between. The file is only ever read through CopyOut or
// while a Reading of the range lives: should another program shorten the file while it
// is mapped, the bytes past the new end are gone, and CopyOut (or Holds) says so
// instead of the process dying of SIGBUS.
class MappedRange {
public:
    ~MappedRange();
    MappedRange(const MappedRange&) = delete;
    MappedRange& operator=(const MappedRange&) = delete;

    std::uint64_t Offset() const { return offset_; }
    std::size_t Size() const { return size_; }
    // Copies out.size() bytes from `at` (relative to Offset()); false when they are not
    // all in the range or the file no longer holds them.
    bool CopyOut(std::size_t at, std::span<std::uint8_t> out) const;
    // Gives back the pages of `length` bytes from `at` (a multiple of the page size)
    // that reads have touched: the process stops holding them, the system's cache keeps
    // them, and a later CopyOut there faults them in again. Does nothing where the
    // system has no such call.
    void Release(std::size_t at, std::size_t length) const;
    // The range's bytes, for reading in place while a Reading of the range lives.
    const std::uint8_t* Data() const { return data_; }
    // Whether every byte before `end` is still the file's, as far as reads have found.
    bool Holds(std::size_t end) const { return end <= goneFrom_.load(std::memory_order_relaxed); }
    // For as long as it lives, the range's bytes read in place on this thread are
    // guarded as a copy is: a page the file no longer holds reads as zeros, and Holds
    // says so afterwards.
    class Reading {
    public:
        explicit Reading(const MappedRange& range);
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        const MappedRange* outer_;
    };
    // Asks the processor to fetch the bytes at `at` ahead of a CopyOut. A prefetch never
    // faults, so a byte the file no longer holds costs nothing here.
    void Prefetch(std::size_t at) const {
#if defined(__GNUC__)
        if (at < size_) {
            __builtin_prefetch(data_ + at);
        }
#else
        (void)at;
#endif
    }

private:
    friend class PositionedFile;
    MappedRange(const std::uint8_t* data, std::uint64_t offset, std::size_t size)
        : data_(data), offset_(offset), size_(size) {}
    friend class MappedReadGuard; // the SIGBUS handler that notes gone bytes
    const std::uint8_t* data_;
    std::uint64_t offset_;
    std::size_t size_;
    // Where the bytes that a shortened file no longer holds begin, as far as copies
    // have found; lowered by the SIGBUS handler on whichever thread copied.
    mutable std::atomic<std::size_t> goneFrom_{static_cast<std::size_t>(-1)};
};

} // namespace carvel
