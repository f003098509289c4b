/*
 * Turns UTF-8 paths into file-system names and moves bytes between callers and either stdio
 * streams or memory. A file source is measured once by seeking to its end, and each later read
 * seeks to its own offset first, so reads can come in any order but share one stream position.
 * Sinks append in call order. Factories return null on failure, and the object they return owns
 * the stream and closes it.
 */
#include "file_io.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

namespace carvel {
namespace {

std::FILE* OpenFile(const std::string& path, bool write) {
#ifdef _WIN32
    return _wfopen(PathFromUtf8(path).c_str(), write ? L"wb" : L"rb");
#else
    return std::fopen(path.c_str(), write ? "wb" : "rb");
#endif
}

// Offsets past 2 GiB: long is 32 bits on Windows, so the plain fseek and ftell stop there.
bool SeekTo(std::FILE* file, std::uint64_t offset, int origin) {
    // The seek calls take a signed offset, so 2^63 or more would turn negative in the cast.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return false;
    }
#ifdef _WIN32
    return _fseeki64(file, static_cast<__int64>(offset), origin) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), origin) == 0;
#endif
}

std::int64_t Tell(std::FILE* file) {
#ifdef _WIN32
    return _ftelli64(file);
#else
    return ftello(file);
#endif
}

} // namespace

std::filesystem::path PathFromUtf8(const std::string& utf8) {
    // The char8_t string makes path decode the bytes as UTF-8 on every platform.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::size_t MemorySource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    // Checked first so that the subtraction below cannot wrap. With 10 bytes held, offset 8 and
    // room for 4, n is 2.
    if (offset >= data_.size()) {
        return 0;
    }
    const auto start = static_cast<std::size_t>(offset);
    const std::size_t n = std::min(out.size(), data_.size() - start);
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (n != 0) {
        std::memcpy(out.data(), data_.data() + start, n);
    }
    return n;
}

std::unique_ptr<FileSource> FileSource::Open(const std::string& path) {
    // A directory opens as a stream on some systems but holds no file bytes.
    std::error_code ec;
    // With ec this overload does not throw on a failed status query; it returns false and the open
    // below decides.
    if (std::filesystem::is_directory(PathFromUtf8(path), ec)) {
        return nullptr;
    }
    std::FILE* file = OpenFile(path, false);
    if (file == nullptr) {
        return nullptr;
    }
    // Every read is positioned, so stdio's buffer would only be thrown away at the next
    // seek after costing a copy.
    std::setvbuf(file, nullptr, _IONBF, 0);
    if (!SeekTo(file, 0, SEEK_END)) {
        std::fclose(file);
        return nullptr;
    }
    const std::int64_t end = Tell(file);
    if (end < 0) {
        std::fclose(file);
        return nullptr;
    }
    return std::unique_ptr<FileSource>(new FileSource(file, static_cast<std::uint64_t>(end)));
}

FileSource::~FileSource() {
    std::fclose(file_);
}

std::size_t FileSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (out.empty() || offset >= size_) {
        return 0;
    }
    if (!SeekTo(file_, offset, SEEK_SET)) {
        return 0;
    }
    return std::fread(out.data(), 1, out.size(), file_);
}

bool MemorySink::Write(ByteView data) {
    data_.insert(data_.end(), data.begin(), data.end());
    return true;
}

std::unique_ptr<FileSink> FileSink::Create(const std::string& path) {
    std::FILE* file = OpenFile(path, true);
    if (file == nullptr) {
        return nullptr;
    }
    // Has to come before any other operation on the stream.
    std::setvbuf(file, nullptr, _IONBF, 0);
    return std::unique_ptr<FileSink>(new FileSink(file));
}

FileSink::~FileSink() {
    Close();
}

bool FileSink::Write(ByteView data) {
    if (file_ == nullptr) {
        return false;
    }
    if (data.empty()) {
        return true;
    }
    // A short write counts as failure, but the bytes that did arrive stay in the file.
    return std::fwrite(data.data(), 1, data.size(), file_) == data.size();
}

bool FileSink::Close() {
    if (file_ == nullptr) {
        return true;
    }
    // fclose gives up the stream even when it fails, so the pointer is cleared either way and a
    // second Close returns true. The destructor drops this result; call Close directly to learn of
    // a failure.
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
}

} // namespace carvel
