// Where every reader gets its bytes from: a file (through positioned reads, read-only
// mappings or windows of it, so a large file is never held in memory) or bytes in
// memory (tests, fuzzing, a file already read whole). Every read is all or nothing and
// never goes past the end: a reader knows the real size of what it reads, so that no
// count or offset taken from a file is allocated or followed before it has been checked
// against that size.
#pragma once

#include "carvel/io/little_endian.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace carvel {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // What the source held when it was made; a file that changes size afterwards reads
    // short (see ReadAt) rather than growing or shrinking the source.
    std::uint64_t Size() const { return size_; }
    // Fills `out` from `offset`; false (and `out` unspecified) when the range does not
    // lie wholly inside the source or the read fails.
    virtual bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
    // ReadAt for the head of a stretch of `extent` bytes (see ReadHead).
    virtual bool ReadHeadAt(std::uint64_t offset, std::span<std::uint8_t> out,
                            std::uint64_t /*extent*/) {
        return ReadAt(offset, out);
    }
    // A hint that the bytes at `offset` will be read soon; reads nothing itself.
    virtual void Prefetch(std::uint64_t /*offset*/) {}
    // Fills the buffers one after the other from `offset`, `total` bytes in all (their
    // sizes together), as one read of that length would; false unless every byte
    // arrived.
    virtual bool ReadSpreadAt(std::uint64_t offset, std::span<const std::span<std::uint8_t>> parts,
                              std::uint64_t total);

    // The checked allocation every caller wants: the size is compared with the source
    // before any memory is taken.
    std::optional<Bytes> Read(std::uint64_t offset, std::uint64_t size);
    // The first `size` bytes of a stretch of `extent` bytes whose rest nobody will read:
    // a source that caches the bytes around its reads need not do so for a large one.
    std::optional<Bytes> ReadHead(std::uint64_t offset, std::uint64_t size, std::uint64_t extent);
    bool Contains(std::uint64_t offset, std::uint64_t size) const {
        return offset <= size_ && size <= size_ - offset;
    }

protected:
    explicit ByteSource(std::uint64_t size) : size_(size) {}

private:
    std::uint64_t size_;
};

// Bytes the caller keeps for as long as the source is read.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(ByteView data) : ByteSource(data.size()), data_(data) {}
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    ByteView data_;
};

// How a file source reaches the file's bytes.
enum class FileMapping {
    // Each read is a positioned read of exactly its bytes: for readers that read a few
    // large stretches once each (icon and bitmap files).
    None,
    // Reads of a few bytes here and there all through the file (a module's resource
    // walk) go through one mapping of the whole file where the system allows it, and
    // through a few windows of it elsewhere.
    WholeWherePossible,
    // Through windows only (tests of the windows where whole files would be mapped).
    WindowsOnly,
};

// An existing regular file opened for reading; nothing when it cannot be opened or is
// not a regular file. The open never waits: a FIFO without writer, a device or a
// folder is refused at once instead of blocking the program or reading as garbage.
// Nothing is read that was not asked for (beyond the windows' own).
std::unique_ptr<ByteSource> OpenFileSource(const std::string& path,
                                           FileMapping mapping = FileMapping::WholeWherePossible);
// A source that owns its bytes.
std::unique_ptr<ByteSource> MakeMemorySource(Bytes bytes);

} // namespace carvel
