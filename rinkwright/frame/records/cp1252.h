#pragma once

#include <optional>
#include <string>
#include <string_view>

// The set's names are single-byte Windows-1252 text; prompts, the command line and the
// views speak Unicode (UTF-8 or code points). This is the one conversion between them.
//
// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for
// the C1 control characters of the same number, U+0081 and so on, as Windows converts
// them and as the web's definition of the encoding does. So every name read from a set
// converts to Unicode and back to the same bytes: a name the user only looked at, or
// accepted unchanged in a prompt, is written back as it was read.
//
// A character with no byte in the code page is never replaced by a stand-in ('?' would
// silently change the name, a 0 byte would end the NUL-padded field early): the whole
// text is refused and the caller says so.

namespace rinkwright {

// The code point byte `byte` stands for.
char32_t Windows1252CodePoint(unsigned char byte);

// The byte that stands for `c`; nothing when the code page has none.
std::optional<unsigned char> Windows1252Byte(char32_t c);

// Every byte converts; the result is valid UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);

// Nothing when a character has no Windows-1252 byte or the text is not valid UTF-8.
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8);

} // namespace rinkwright
