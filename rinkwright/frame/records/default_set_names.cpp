/*
 * Finds the default set's file names in kDefaultSetNames and builds the path of one of them at a
 * typed location.
 */
#include "rinkwright/frame/records/default_set_names.h"

#include "rinkwright/frame/records/name_matching.h"
#include "rinkwright/frame/records/path_text.h"

#include <string>
#include <vector>

namespace rinkwright {
namespace fs = std::filesystem;

std::string_view DefaultSetNameOf(SetFile file) {
    for (const auto& entry : kDefaultSetNames) {
        if (entry.file == file) {
            return entry.name;
        }
    }
    return {};
}

fs::path DefaultSetPath(const FileAccess& files, std::string_view typedPath,
                        std::string_view name) {
    // Joined as plain text, so no separator is added: "game/" gives "game/att.db", while "game"
    // gives "gameatt.db".
    const fs::path joined = PathFromUtf8(std::string(typedPath) + std::string(name));
    std::vector<std::string> siblings;
    for (const auto& entry : kDefaultSetNames) {
        siblings.emplace_back(entry.name);
    }
    return MatchCase(files, joined.parent_path(), Utf8FromPath(joined.filename()), 0, siblings);
}

} // namespace rinkwright
