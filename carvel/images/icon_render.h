// Turning icon images into pictures: icon creation from an image block, the best-fit
// choice among a group's images, and the first-icon extraction from an icon file.
#pragma once

#include "carvel/images/icon_set.h"
#include "carvel/images/platform.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace carvel {

// The system's standard icon size and the display's colour depth.
inline constexpr int kStandardIconSize = 32;
inline constexpr int kDisplayBits = 32;

// What best-fit needs to know of a candidate image.
struct ImageShape {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bits = 0;
};

// The one best-fit rule, for icon files and module groups alike: the image closest to
// the standard size, then the deepest colour the display has. Nothing for no candidates.
std::optional<std::size_t> ChooseBestImage(std::span<const ImageShape> candidates,
                                           int standardSize = kStandardIconSize,
                                           int displayBits = kDisplayBits);

// The displayable picture of one image (1, 4, 8, 16, 24, 32 bits with the AND mask;
// 32-bit alpha, or the mask when alpha is zero everywhere; PNG through the decoder).
// Size and depth come from the image's own header. Nothing for a malformed block.
std::optional<RgbaImage> MakeIconHandle(const IconImage& image, IPngDecoder* png);

// A picture stretched to width x height, as the system's icon creation at a requested
// size does: each target pixel averages the source area it covers (colours weighted by
// their alpha), so a 256 x 256 image shrinks smoothly and a 16 x 16 one doubles its
// pixels. A picture already of that size comes back as it is.
RgbaImage StretchPicture(const RgbaImage& picture, int width, int height);
// The picture shrunk, keeping its proportions, to fit within width x height; as it is
// when it fits.
RgbaImage FitPicture(const RgbaImage& picture, int width, int height);

// The system's "first icon of the file at the standard size": the best-fit image
// among the file's own images, rendered and stretched to the standard icon size.
// Independent of ReadIcoFile's verdict.
std::optional<RgbaImage> ExtractFirstIcon(const std::string& path, IPngDecoder* png);
std::optional<RgbaImage> ExtractFirstIconFromBytes(ByteView file, IPngDecoder* png);
// What ExtractFirstIcon gives for the file a set was read from whole by ReadIcoFile:
// every image of such a file is one the extraction would consider, so the picture can
// be drawn from the set without reading the file again.
std::optional<RgbaImage> FirstIconOf(const IconSet& set, IPngDecoder* png);

} // namespace carvel
