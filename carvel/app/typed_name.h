// The file a name typed into the open dialog stands for. The program was written for a
// file system that ignores case, where the dialog's default extension ("ICO") finds
// "h.ico" when the user types "h"; here names tell case apart, so the dialog looks for
// the name the way that system would have found it.
#pragma once

#include <optional>
#include <string>

namespace carvel {

// `typed` is the path the dialog made of what the user typed (UTF-8). Tried in turn:
//   1. the name exactly as typed, then, when it has no '.', with "." + defaultExtension;
//   2. the files of the same folder whose name equals one of those in any case
//      (ASCII letters): as typed before with the extension, then the one whose typed
//      part, then whose extension, agrees in case with the most letters, then the
//      lowest in byte order.
// Only regular files (or links to them) count; the folder part is taken as typed.
// Nothing when no file fits.
std::optional<std::string> FindTypedFile(const std::string& typed,
                                         const std::string& defaultExtension);

} // namespace carvel
