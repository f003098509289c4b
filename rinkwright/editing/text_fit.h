#pragma once

#include <string_view>

// Reading what the user typed as the program has always read it.

namespace rinkwright {

// The whole number a text starts with, read the way the program has always read typed
// numbers: leading blanks, an optional sign, then digits; a fraction is dropped and a text
// without leading digits gives 0. Very long digit runs are held at a large bound instead
// of overflowing.
long long LeadingNumber(std::string_view text);

} // namespace rinkwright
