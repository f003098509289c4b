// A small PNG encoder for the command line's picture export: 8-bit RGBA, no filtering,
// deflate's stored blocks. Big files, but no codec to depend on.
#pragma once

#include "carvel/formats/little_endian.h"
#include "carvel/formats/platform.h"

namespace carvel {

std::uint32_t Crc32(ByteView data, std::uint32_t crc = 0);
std::uint32_t Adler32(ByteView data);
Bytes EncodePng(const RgbaImage& image);

} // namespace carvel
