/*
 * Converts twips to whole pixels: at 96 DPI, 100 twips make 6.67, rounded to 7, and -100 make -7.
 */
#include "rinkwright/frame/toolkit/twips.h"

#include <cmath>

namespace rinkwright::ui {

int TwipsToPixels(int twips, double dotsPerInch) {
    return static_cast<int>(std::lround(twips * dotsPerInch / TwipsPerInch));
}

} // namespace rinkwright::ui
