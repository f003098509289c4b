// Where a module reader gets its bytes from: an open file read through seeks (so a
// large module is never held in memory) or a buffer (tests, fuzzing). Every read is
// all or nothing and never goes past the end.
#pragma once

#include "bytes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace carvel {

class ModuleSource {
public:
    virtual ~ModuleSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Fills `out` from `offset`; false (and `out` unspecified) when the range does not
    // lie wholly inside the source or the read fails.
    virtual bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;

    // The checked allocation every caller wants: the size is compared with the source
    // before any memory is taken.
    std::optional<Bytes> Read(std::uint64_t offset, std::uint64_t size);
    bool Contains(std::uint64_t offset, std::uint64_t size) const {
        return offset <= Size() && size <= Size() - offset;
    }
};

// Nothing when the file cannot be opened for reading.
std::unique_ptr<ModuleSource> OpenFileSource(const std::string& path);
std::unique_ptr<ModuleSource> MakeMemorySource(Bytes bytes);

} // namespace carvel
