// Names of the files an extraction makes, taken from what a module or a file calls its
// icons: whatever a resource is named, the file lands in the folder it was asked into,
// under a name that every file system takes, Windows' included, so that a folder
// extracted anywhere can be copied to Windows whole.
#pragma once

#include <string>
#include <string_view>

namespace carvel {

// A group's id, its name, or the source file's own name, as a file name: control
// characters and the characters Windows refuses (/ \ : * ? " < > |) become '_', a name
// longer than 200 bytes is cut (never inside a UTF-8 sequence), and "", "." and ".."
// get a '_' in front.
std::string SafeFileName(std::string name);

// Whether Windows takes a file of this name for a device (CON, PRN, AUX, NUL, COM0 to
// COM9, LPT0 to LPT9, the superscript COM and LPT ports, CONIN$, CONOUT$, CLOCK$): its
// part before the first '.', blanks and dots at its end left off, in any case of its
// ASCII letters. "nul.ico", "Con .png" and "COM1..ico" are devices there.
bool IsWindowsDeviceName(std::string_view name);

// The n-th name made of `base` when `base` is taken (n from 2): "-n" at the end, or,
// for a device name, right after the device word, so that the result is no device.
std::string NumberedName(const std::string& base, int n);

} // namespace carvel
