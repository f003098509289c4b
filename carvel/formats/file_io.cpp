#include "file_io.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>

namespace carvel {

std::size_t MemorySource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (offset >= data_.size()) {
        return 0;
    }
    const auto start = static_cast<std::size_t>(offset);
    const std::size_t n = std::min(out.size(), data_.size() - start);
    if (n != 0) {
        std::memcpy(out.data(), data_.data() + start, n);
    }
    return n;
}

std::unique_ptr<FileSource> FileSource::Open(const std::string& path) {
    // A directory opens as a stream on some systems but holds no file bytes.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return nullptr;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return nullptr;
    }
    // Every read is positioned, so stdio's buffer would only be thrown away at the next
    // seek after costing a copy.
    std::setvbuf(file, nullptr, _IONBF, 0);
    if (std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return nullptr;
    }
    const long end = std::ftell(file);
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
    if (out.empty() || offset >= size_ ||
        offset > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) {
        return 0;
    }
    if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
        return 0;
    }
    return std::fread(out.data(), 1, out.size(), file_);
}

bool MemorySink::Write(ByteView data) {
    data_.insert(data_.end(), data.begin(), data.end());
    return true;
}

std::unique_ptr<FileSink> FileSink::Create(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return nullptr;
    }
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
    return std::fwrite(data.data(), 1, data.size(), file_) == data.size();
}

bool FileSink::Close() {
    if (file_ == nullptr) {
        return true;
    }
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
}

} // namespace carvel
