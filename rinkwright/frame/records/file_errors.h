#pragma once

#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/frame/records/result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The wording of the file layer's failures, shared by its system-specific parts: the path,
// what went wrong, and the system's own reason in brackets.
namespace rinkwright::file_errors {

inline Error FileError(const std::filesystem::path& p, std::string_view what) {
    return Fail(Utf8FromPath(p) + ": " + std::string(what));
}

inline Error SystemError(const std::filesystem::path& p, std::string_view what,
                         const std::string& reason) {
    return FileError(p, std::string(what) + " (" + reason + ")");
}

// A read of `count` bytes at 1-based `position` that the file of `size` bytes cannot give.
inline Error ShortFile(const std::filesystem::path& p, std::uint64_t position, std::size_t count,
                       std::uint64_t size) {
    return FileError(p, "expected " + std::to_string(count) + " bytes at position " +
                            std::to_string(position) + ", but the file has only " +
                            std::to_string(size) + " bytes");
}

} // namespace rinkwright::file_errors
