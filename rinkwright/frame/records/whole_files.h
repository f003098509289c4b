#pragma once

#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/result.h"

#include <filesystem>
#include <vector>

namespace rinkwright {

class FileAccess;

// Whole files replaced together: each is written to a scratch file beside its target and
// flushed before any target is touched, so a failure while writing leaves every target as
// it was. Then the scratch files are renamed over the targets.
struct WholeFile {
    std::filesystem::path target;
    Bytes bytes;
};
// The scratch name a whole-file copy is written under before it replaces `target`.
std::filesystem::path StagingPath(const std::filesystem::path& target);
// Writes and flushes every staging file; on a failure removes those written and says why.
Status StageWholeFiles(FileAccess& files, const std::vector<WholeFile>& wanted);
Status ReplaceWholeFiles(FileAccess& files, const std::vector<WholeFile>& wanted);

} // namespace rinkwright
