// Where the readers get their bytes and the writers put theirs: files through the
// standard library, or memory (tests, fuzzers, the command line). The readers know
// the real size of what they read, so that no count or offset taken from a file is
// allocated or followed before it has been checked against that size.
#pragma once

#include "little_endian.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <span>
#include <string>

namespace carvel {

// Paths are UTF-8 text everywhere in the program; they become the file system's own
// names only here, at its edge. A narrow path handed to the standard library directly
// would go through the ANSI code page on Windows and lose every character outside it.
std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

class MappedRange;

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Bytes the source holds.
    virtual std::uint64_t Size() const = 0;
    // Reads up to out.size() bytes at `offset`; returns how many arrived (fewer at the
    // end of the source or on a read error).
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
    // Fills the buffers one after the other from `offset` on, as one read of their
    // total length would; returns how many bytes arrived in all.
    virtual std::size_t ReadSpreadAt(std::uint64_t offset,
                                     std::span<const std::span<std::uint8_t>> parts);
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(ByteView data) : data_(data) {}
    std::uint64_t Size() const override { return data_.size(); }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    ByteView data_;
};

// An existing regular file opened for reading; nothing when it cannot be opened or is
// not a regular file. The open never waits: a FIFO without writer, a device or a
// folder is refused at once instead of blocking the program or reading as garbage.
// Reads are positioned, so nothing is read that was not asked for.
class FileSource final : public ByteSource {
public:
    static std::unique_ptr<FileSource> Open(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::uint64_t Size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
    std::size_t ReadSpreadAt(std::uint64_t offset,
                             std::span<const std::span<std::uint8_t>> parts) override;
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
    FileSource(Handle fd, std::uint64_t size) : fd_(fd), size_(size) {}
    Handle fd_;
    std::uint64_t size_;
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
    friend class FileSource;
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

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all of `data` or fails.
    virtual bool Write(ByteView data) = 0;
};

class MemorySink final : public ByteSink {
public:
    bool Write(ByteView data) override;
    const Bytes& Data() const { return data_; }

private:
    Bytes data_;
};

// A file created for writing (an existing one is replaced), unbuffered so that a
// failing write is seen by the write that failed and not later at close.
class FileSink final : public ByteSink {
public:
    static std::unique_ptr<FileSink> Create(const std::string& path);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    bool Write(ByteView data) override;
    // Closes the file; false when the last bytes could not be flushed.
    bool Close();

private:
    explicit FileSink(std::FILE* file) : file_(file) {}
    std::FILE* file_;
};

// Runs one of a reader's numbered allocations: false when memory runs out, or when
// `number` is the one a test asked to fail (failAt), so every allocation message can be
// produced on purpose.
template <typename F> bool TryAllocate(int number, int failAt, F&& allocate) {
    if (number == failAt) {
        return false;
    }
    try {
        allocate();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace carvel
