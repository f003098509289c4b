// Where a module reader gets its bytes from: an open file read through positioned
// reads (so a large module is never held in memory) or a buffer (tests, fuzzing).
// Every read is all or nothing and never goes past the end.
#pragma once

#include "carvel/io/little_endian.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace carvel {

class ModuleSource {
public:
    virtual ~ModuleSource() = default;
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
    // sizes together); false unless every byte arrived.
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
    explicit ModuleSource(std::uint64_t size) : size_(size) {}

private:
    std::uint64_t size_;
};

// How a file source reaches the file's bytes: through one mapping of the whole file
// where the system allows it (windows elsewhere), or through windows only (tests of
// the windows where whole files would be mapped).
enum class FileMapping { WholeWherePossible, WindowsOnly };

// Nothing when the file cannot be opened for reading.
std::unique_ptr<ModuleSource> OpenFileSource(const std::string& path,
                                             FileMapping mapping = FileMapping::WholeWherePossible);
std::unique_ptr<ModuleSource> MakeMemorySource(Bytes bytes);

} // namespace carvel
