#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The program's paths are UTF-8 text; they become std::filesystem::path only here. A
// narrow std::string given to std::filesystem::path is read in the ANSI code page on
// Windows, while path::string() writes UTF-8 there, so a name outside ASCII would not
// survive a round trip through the plain conversions.
namespace rinkwright {

std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

} // namespace rinkwright
