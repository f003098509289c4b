#pragma once

#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/frame/records/result.h"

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

} // namespace rinkwright::file_errors
