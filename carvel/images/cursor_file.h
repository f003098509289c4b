// Cursors of program modules (resource types 12 and 1) as .cur files. A cursor resource
// is its hot spot (two 16-bit numbers) followed by the image as an icon resource holds
// it: a DIB with doubled height and its mask, or a PNG stream.
#pragma once

#include "carvel/io/little_endian.h"

#include <cstdint>
#include <optional>
#include <span>

namespace carvel {

struct CursorShape {
    std::uint32_t width = 0;
    std::uint32_t height = 0; // of the picture, not the DIB's doubled height
    std::uint16_t colourBits = 0;
    std::uint16_t hotX = 0;
    std::uint16_t hotY = 0;
    bool png = false;
};

// What a cursor resource holds; nothing when its header cannot be read or claims no
// picture.
std::optional<CursorShape> DescribeCursorResource(ByteView resource);

// A .cur file of these resources, in order: its directory (type 2, each entry with the
// hot spot) and the images without their hot-spot prefix. Nothing when there is no
// resource, one cannot be described, or the file would pass its 32-bit offsets.
std::optional<Bytes> BuildCurFile(std::span<const Bytes> resources);

} // namespace carvel
