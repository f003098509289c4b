#pragma once

#include <string>
#include <string_view>

namespace rinkwright {

// The set's names are Windows-1252. The five byte values that code page leaves undefined
// become the control characters of the same number, as Windows itself converts them, so
// nothing is lost.
std::string Cp1252ToUtf8(std::string_view text);

} // namespace rinkwright
