#pragma once

#include "rinkwright/frame/records/set_file_names.h"

#include <array>
#include <filesystem>
#include <string_view>

namespace rinkwright {

// The game's default set: files without a prefix, named after their set file.
struct DefaultSetName {
    SetFile file;
    std::string_view name;
};
inline constexpr std::array<DefaultSetName, 9> kDefaultSetNames = {{
    {SetFile::Attribute, "att.db"},
    {SetFile::Career, "stats95.db"},
    {SetFile::TeamHistory, "carteams.db"},
    {SetFile::Farm, "farm.db"},
    {SetFile::Key, "key.db"},
    {SetFile::Pointer, "pointer.db"},
    {SetFile::Schedule, "schedule.db"},
    {SetFile::Season, "season.db"},
    {SetFile::Team, "teams.db"},
}};
std::string_view DefaultSetNameOf(SetFile file); // empty for a file the default set lacks

class FileAccess;

// The default set at a typed path. The answer is used as typed with the file names
// appended directly, as the prompts ask for a path ending in a separator; names are
// matched regardless of case, like the set's own.
std::filesystem::path DefaultSetPath(const FileAccess& files, std::string_view typedPath,
                                     std::string_view name);

} // namespace rinkwright
