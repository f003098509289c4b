#pragma once

#include <optional>
#include <string>
#include <string_view>

// Turning what the user typed into what the set can hold.

namespace rinkwright {

// The set's names are Windows-1252 bytes; replies of prompts and command-line arguments
// arrive as UTF-8. Nothing when a character has no Windows-1252 byte or the text is not
// valid UTF-8: a name is refused rather than stored with a stand-in character.
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8);

// The other way, for texts built from the set's names that a prompt offers for editing. The
// five bytes the code page leaves undefined become the control characters of the same
// number, as Windows converts them.
std::string Windows1252ToUtf8(std::string_view text);

// The whole number a text starts with, read the way the program has always read typed
// numbers: leading blanks, an optional sign, then digits; a fraction is dropped and a text
// without leading digits gives 0. Very long digit runs are held at a large bound instead
// of overflowing.
long long LeadingNumber(std::string_view text);

} // namespace rinkwright
