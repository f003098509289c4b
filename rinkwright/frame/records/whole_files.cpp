/*
 * Puts complete new contents in place in two passes, staging all the files first and then renaming
 * them one by one. An error in the first pass leaves the targets alone, while one in the second
 * leaves the targets already renamed with their new contents.
 */
#include "rinkwright/frame/records/whole_files.h"

#include "rinkwright/frame/records/file_access.h"
#include "rinkwright/frame/records/path_text.h"

#include <set>

namespace rinkwright {
namespace fs = std::filesystem;

fs::path StagingPath(const fs::path& target) {
    // The suffix follows the whole name, so "key.db" gives "key.db.new", and the shared folder
    // keeps the later rename within one directory.
    return target.parent_path() / PathFromUtf8(Utf8FromPath(target.filename()) + ".new");
}

Status StageWholeFiles(FileAccess& files, const std::vector<WholeFile>& wanted) {
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const fs::path staging = StagingPath(wanted[i].target);
        Status st = Ok();
        if (auto file = files.Open(staging, OpenMode::Create); !file) {
            st = file.error();
        } else if (st = (*file)->WriteAt(0, wanted[i].bytes); st) {
            st = (*file)->Sync();
        }
        if (!st) {
            // Includes i itself, whose file may exist half written; removal errors are dropped so
            // the caller gets the original one.
            for (std::size_t j = 0; j <= i; ++j) {
                (void)files.Remove(StagingPath(wanted[j].target));
            }
            return st;
        }
    }
    return Ok();
}

Status ReplaceWholeFiles(FileAccess& files, const std::vector<WholeFile>& wanted) {
    if (auto st = StageWholeFiles(files, wanted); !st) {
        return st;
    }
    std::set<fs::path> directories;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (auto st = files.Rename(StagingPath(wanted[i].target), wanted[i].target); !st) {
            // Starts at i because the earlier staging names went away with their renames.
            for (std::size_t j = i; j < wanted.size(); ++j) {
                (void)files.Remove(StagingPath(wanted[j].target));
            }
            return st;
        }
        directories.insert(wanted[i].target.parent_path());
    }
    // Flushing a folder makes its renames durable, once per folder however many targets it holds;
    // an error here comes after every target was replaced.
    for (const fs::path& d : directories) {
        if (auto st = files.SyncDirectory(d); !st) {
            return st;
        }
    }
    return Ok();
}

} // namespace rinkwright
