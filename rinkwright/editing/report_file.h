#pragma once

#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/toolkit/dialogs.h"

#include <filesystem>
#include <string>
#include <string_view>

// Text reports written to a file the user names: the player card, the roster sheet and
// the reports of the other windows. Every report is plain text with CR LF line ends.

namespace rinkwright {

inline constexpr std::string_view kLineEnd = "\r\n";

enum class PrintOutcome {
    NothingToPrint, // the command had nothing to write and asked nothing
    Cancelled,      // the file-name prompt was cancelled or left empty
    Written,
    Failed,  // the file could not be created or written; the user was told
    Refused, // the name was one of the open set's own files; the user was told
};

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::NothingToPrint;
    std::filesystem::path path; // the file named, for Written and Failed
};

// A typed file name (UTF-8, as prompts answer) as a path of this system.
std::filesystem::path TypedPath(std::string_view utf8);

// Asks for the file name with "Input filename:" under `title`, offering `proposedName`
// (the set's Windows-1252 bytes, turned into what the prompt shows), and writes `text`
// exactly as given. A relative name is taken from the current folder; an existing file is
// replaced, unless it is one of the files of `openSet` (nothing: no set is open): a report
// written there would replace the set's data.
PrintResult SaveReport(std::string_view text, std::string_view title, std::string_view proposedName,
                       FileAccess& files, ui::Dialogs& dialogs, const SetFiles* openSet);

} // namespace rinkwright
