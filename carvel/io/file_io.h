// Where the writers put their bytes (files through the standard library, or memory),
// paths as the file system takes them, and the numbered allocations of the readers.
// The readers' side is ByteSource (byte_source.h).
#pragma once

#include "carvel/io/little_endian.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

namespace carvel {

// Paths are UTF-8 text everywhere in the program; they become the file system's own
// names only here, at its edge. A narrow path handed to the standard library directly
// would go through the ANSI code page on Windows and lose every character outside it.
std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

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
