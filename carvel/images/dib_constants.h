// Field offsets and fixed values of the 40-byte BITMAPINFOHEADER.
#pragma once

#include <cstddef>
#include <cstdint>

namespace carvel::dibfmt {

inline constexpr std::size_t kSize = 0;
inline constexpr std::size_t kWidth = 4;
inline constexpr std::size_t kHeight = 8;
inline constexpr std::size_t kPlanes = 12;
inline constexpr std::size_t kBitCount = 14;
inline constexpr std::size_t kCompression = 16;
inline constexpr std::size_t kImageSize = 20;
inline constexpr std::size_t kXPelsPerMeter = 24;
inline constexpr std::size_t kYPelsPerMeter = 28;
inline constexpr std::size_t kColoursUsed = 32;
inline constexpr std::size_t kColoursImportant = 36;

inline constexpr std::uint32_t kCompressionRgb = 0; // BI_RGB: uncompressed rows

// The palette-offset arithmetic of the platform keeps the table size in 16 bits.
inline constexpr std::uint32_t kPaletteModulo = 65536;

// Largest width or height of a picture we convert or build. Icons top out at 256 in
// their directory; PNG icons and bitmaps can be bigger, but nothing an icon tool
// shows needs more, and the limit keeps width x height x 4 far from overflow.
inline constexpr std::int32_t kMaxDimension = 16384;

// A colour channel of `bits` bits (1 to 32) widened to 8 by rounding v x 255 / (2^bits - 1)
// to the nearest whole number, as the reference renderings do: repeating the high bits
// instead gives 24, not 25, for the 5-bit value 3.
inline std::uint8_t ScaleChannel(std::uint32_t value, int bits) {
    if (bits <= 0) {
        return 0;
    }
    const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
    return static_cast<std::uint8_t>((std::uint64_t{value} * 255 + max / 2) / max);
}

inline bool IsSupportedBitCount(std::uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace carvel::dibfmt
