/*
 * Turns a typed file name into a path and writes a finished report there, asking for the name and
 * reporting trouble through ui::Dialogs. SaveReport prompts, converts the reply with TypedPath,
 * checks it against the open set and then writes; the PrintResult tells the caller how the attempt
 * ended.
 */
#include "rinkwright/editing/report_file.h"

#include "rinkwright/frame/records/cp1252.h"

namespace rinkwright {

std::filesystem::path TypedPath(std::string_view utf8) {
    // A path built from char8_t takes its bytes as UTF-8; built from plain char it would follow
    // the system's narrow encoding on Windows.
    std::u8string bytes;
    bytes.reserve(utf8.size());
    for (const char c : utf8) {
        bytes.push_back(static_cast<char8_t>(c));
    }
    return std::filesystem::path(bytes);
}

PrintResult SaveReport(std::string_view text, std::string_view title, std::string_view proposedName,
                       FileAccess& files, ui::Dialogs& dialogs, const SetFiles* openSet) {
    const std::string caption(title);
    const auto reply = dialogs.Prompt("Input filename:", caption, Windows1252ToUtf8(proposedName));
    if (!reply) {
        return {PrintOutcome::Cancelled, {}};
    }
    PrintResult result{PrintOutcome::Written, TypedPath(*reply)};
    // Has to come before CreateText, which replaces an existing file.
    if (openSet != nullptr && openSet->Owns(result.path)) {
        dialogs.Message("The file " + *reply +
                            " belongs to the open database, so nothing was printed. Choose "
                            "another name.",
                        caption, ui::MessageStyle::OkStop);
        result.outcome = PrintOutcome::Refused;
        return result;
    }
    if (const Status written = files.CreateText(result.path, text); !written) {
        // Without this the command would end as if the report had been written.
        dialogs.Message("The file " + *reply +
                            " could not be written, so nothing was printed. Check the "
                            "name and the folder and try again.",
                        caption, ui::MessageStyle::OkStop);
        result.outcome = PrintOutcome::Failed;
    }
    return result;
}

} // namespace rinkwright
