/*
 * Builds the demo league in a dot-named sibling of the target folder and swaps it in by rename,
 * returning Ok early when the target already holds something.
 */
#include "rinkwright/tools/first_start.h"

#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/tools/demo_league.h"

#include <system_error>

namespace rinkwright {

namespace fs = std::filesystem;

Status PrepareFirstStartLeague(FileAccess& files, const fs::path& folder) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(folder, ec);
    if (fs::exists(status)) {
        // The status is that of a link itself, so a symbolic link to a folder is refused too.
        if (!fs::is_directory(status)) {
            return Fail(Utf8FromPath(folder) + " is not a folder; no demo league was written");
        }
        // A folder that cannot be listed counts as in use.
        if (!fs::is_empty(folder, ec) || ec) {
            return Ok();
        }
    }
    const fs::path parent = folder.parent_path();
    fs::create_directories(parent, ec);
    // A name of our own beside the folder; what an interrupted start left there goes.
    const fs::path staging = parent / ("." + Utf8FromPath(folder.filename()) + "-first-start");
    fs::remove_all(staging, ec);
    // Also false when the folder still exists, so leftovers that could not be cleared end the
    // attempt here.
    if (!fs::create_directory(staging, ec)) {
        return Fail("the folder " + Utf8FromPath(staging) + " could not be created (" +
                    ec.message() + "); no demo league was written");
    }
    if (Status written = WriteDemoLeague(files, staging, DemoLeagueOptions{}); !written) {
        fs::remove_all(staging, ec);
        return written;
    }
    fs::remove(folder, ec); // only ever an empty folder here
    // Sets ec afresh, so a failed removal matters only if the rename fails too.
    fs::rename(staging, folder, ec);
    if (ec) {
        // Taken first, since the cleanup overwrites ec.
        const std::string reason = ec.message();
        fs::remove_all(staging, ec);
        return Fail("the demo league could not be put into " + Utf8FromPath(folder) + " (" +
                    reason + ")");
    }
    return Ok();
}

} // namespace rinkwright
