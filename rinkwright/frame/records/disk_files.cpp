/*
 * Lists directories and detects links through std::filesystem, with the same code on every
 * platform.
 */
#include "rinkwright/frame/records/disk_files.h"

#include "rinkwright/frame/records/path_text.h"

#include <system_error>

namespace rinkwright {
namespace fs = std::filesystem;

std::vector<std::string> DiskFiles::List(const fs::path& directory) const {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(directory.empty() ? fs::path(".") : directory, ec);
    // An error ends the loop: a directory that cannot be opened gives an empty list, a later
    // failure the names found so far.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        names.push_back(Utf8FromPath(it->path().filename()));
    }
    return names;
}

// symlink_status looks at the link itself, so a link whose target is missing still counts.
bool DiskFiles::IsLink(const fs::path& path) const {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    return !ec && fs::is_symlink(status);
}

} // namespace rinkwright
