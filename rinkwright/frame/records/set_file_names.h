#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace rinkwright {

// The files of a database set. Each is named DatabasePath + suffix + ".db", its working
// copy (where it has one) DatabasePath + suffix + ".tmp".
enum class SetFile {
    Key,
    Pointer,
    Attribute,
    Season,
    Career,
    TeamHistory,
    LatestGames,
    Team,
    Farm,
    Settings,
    Schedule,
};
inline constexpr std::size_t kSetFileCount = 11;

enum class Copy { Set, Working };

inline constexpr std::array kAllSetFiles = {
    SetFile::Key,    SetFile::Pointer,     SetFile::Attribute,   SetFile::Season,
    SetFile::Career, SetFile::TeamHistory, SetFile::LatestGames, SetFile::Team,
    SetFile::Farm,   SetFile::Settings,    SetFile::Schedule};

// The files that get working copies, in the order they are copied and restored.
inline constexpr std::array kWorkingCopyOrder = {
    SetFile::Attribute, SetFile::Career, SetFile::Farm, SetFile::Key,
    SetFile::Pointer,   SetFile::Season, SetFile::Team};

std::string_view SetFileSuffix(SetFile file); // "key", "pnt", ...
bool HasWorkingCopy(SetFile file);
// "key.db" or "key.tmp", as the lower-case canonical spelling.
std::string SetFileName(SetFile file, Copy copy = Copy::Set);

// The write-ahead journal of a set's operations: DatabasePath + this name, spelled in the
// case of the set's own files. It exists only while an operation is being committed.
inline constexpr std::string_view kJournalName = "wal.jnl";

// DatabasePath of a chosen key file: its directory plus the first five characters of
// its own name.
std::string DatabasePathOf(const std::filesystem::path& keyFile);

} // namespace rinkwright
