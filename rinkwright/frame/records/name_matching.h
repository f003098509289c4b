#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rinkwright {

class FileAccess;

// The game wrote its sets on a file system that ignores case, so ABCDEKEY.DB and
// abcdekey.db are the same set. Finds `name` in `directory` regardless of case; a name
// that is not there yet is spelled like the first of `siblings` that is (same case for the
// part after `prefixLength` characters, the sibling's own spelling of the prefix), or as
// given when none is.
std::filesystem::path MatchCase(const FileAccess& files, const std::filesystem::path& directory,
                                std::string_view name, std::size_t prefixLength,
                                const std::vector<std::string>& siblings);
// The same against a listing of the directory taken beforehand.
std::filesystem::path MatchCaseIn(const std::vector<std::string>& entries,
                                  const std::filesystem::path& directory, std::string_view name,
                                  std::size_t prefixLength,
                                  const std::vector<std::string>& siblings);

// Names compared as the game's file system compares them: ASCII letters regardless of case.
bool SameIgnoringCase(std::string_view a, std::string_view b);
// The entry of `entries` spelled `name`, exactly or else regardless of case; empty when none is.
std::string FindIgnoringCase(const std::vector<std::string>& entries, std::string_view name);

} // namespace rinkwright
