#pragma once

// The league a new user finds at the first start: without a set named on the command line
// the editor's Open dialog starts in the user's data folder, where the demo league that
// `rinkwright-cli new-league` writes with its defaults is put the first time.
#include "rinkwright/frame/records/result.h"
#include "rinkwright/frame/records/set_files.h"

#include <filesystem>

namespace rinkwright {

// Writes the demo league into `folder` when there is no such folder yet, or it is empty;
// a folder with anything in it is the user's and is left as it is. The league is written
// beside the folder first and then renamed into place, so an interrupted first start
// leaves no half league to open.
Status PrepareFirstStartLeague(FileAccess& files, const std::filesystem::path& folder);

} // namespace rinkwright
