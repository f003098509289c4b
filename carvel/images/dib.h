// Packed DIBs: BITMAPINFOHEADER, colour table and pixel rows in one block. The
// measuring rules every other format relies on, and the conversion of a DIB to
// another width, height and bit count.
#pragma once

#include "carvel/io/little_endian.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace carvel {

inline constexpr std::size_t kInfoHeaderSize = 40;
// Header plus room for 256 colour-table entries plus 4 spare bytes: the prefix of
// every DIB that ConvertDib returns.
inline constexpr std::size_t kConvertedPrefixSize = 1068;

// The 40-byte BITMAPINFOHEADER, decoded field by field.
struct DibHeader {
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t coloursImportant = 0;
};

std::optional<DibHeader> ParseDibHeader(ByteView block);
void WriteDibHeader(std::span<std::uint8_t> out, const DibHeader& header); // 40 bytes

std::uint32_t DibColorCount(const DibHeader& header);
std::uint32_t DibPaletteBytes(const DibHeader& header);
// Entries that really lie between the header and the rows: DibPaletteBytes modulo
// 65536, over 4. Differs from DibColorCount only for absurd colours-used values.
std::uint32_t DibTableEntries(const DibHeader& header);
// Bytes per pixel row, padded to whole 32-bit words; 0 when it does not fit.
std::uint32_t DibRowBytes(const DibHeader& header);
// Offset of the first pixel row from the start of the block: header size +
// palette bytes (the latter modulo 65536).
std::size_t DibBits(const DibHeader& header);
// Bytes of one AND-mask row: one bit per pixel, padded to whole 32-bit words.
inline std::uint32_t MaskRowBytes(std::uint32_t width) {
    return (width + 31) / 32 * 4;
}
// DibBits + rows of an uncompressed DIB whose header is well-formed (size at least
// 40, width above 0, height not 0 (negative: rows top-down), one plane, 1, 4, 8, 16,
// 24 or 32 bits); nothing otherwise or when the sum does not fit.
std::optional<std::size_t> DibRequiredSize(const DibHeader& header);

struct PaletteEntry {
    std::uint8_t blue, green, red, reserved;
};
// The platform's stock default palette (its first 16 entries are what 4-bit targets
// get) and the 256-entry halftone palette for the screen.
const std::array<PaletteEntry, 16>& DefaultPalette16();
//
// Without the platform's palettes these are fixed tables of our own. The 16 are the
// colours of a 16-colour display in the platform's order: black, dark red, dark
// green, dark yellow, dark blue, dark magenta, dark cyan, light grey (192), dark grey
// (128), red, green, yellow, blue, magenta, cyan, white. The 256 follow the layout of
// a system palette: the 10 low static colours (the first eight above, then money
// green and sky blue), the 6 x 6 x 6 cube of levels 0, 51, ..., 255 (index 10 + 36r +
// 6g + b), 20 greys of 255 x i / 21 (i = 1..20, none on a cube level), and the 10
// high static colours (cream, medium grey (160, 160, 164), dark grey, red, green,
// yellow, blue, magenta, cyan, white). All reserved bytes are 0.
const std::array<PaletteEntry, 256>& HalftonePalette256();

// Writes the target's colour table after its header (target must have room for it):
// black and white for 1 bit; for 4 and 8 bits the source's own table when the source
// has the same depth (only the entries it really has; the rest black), otherwise
// DefaultPalette16 or HalftonePalette256; nothing for deeper targets.
void FillColorTable(std::span<std::uint8_t> target, const DibHeader& targetHeader, ByteView source,
                    const DibHeader& sourceHeader);

// Converts a packed DIB to width x height at bitCount bits. Stretch: each target pixel
// takes exactly one source pixel (colour-on-colour); without stretch the shared
// top-left part is copied and the rest stays zero. Colours map to the nearest entry
// of the target's table for indexed targets (squared RGB distance, lowest index on a
// tie); a 4- or 8-bit source going to its own depth keeps its indices, as its table
// is copied. 16-bit pixels are 5-5-5. A source with a negative height is read
// top-down. Nothing when the source is malformed or compressed,
// too short for what its header announces, or the target would be absurdly large.
// Stretching samples the source pixel under each target pixel's centre: source x =
// (2x + 1) x source width / (2 x target width), likewise y. A 32-bit source going to
// 32 bits keeps its fourth (alpha) byte; the fourth byte is 0 otherwise.
std::optional<Bytes> ConvertDib(ByteView source, std::int32_t width, std::int32_t height,
                                std::uint16_t bitCount, bool stretch);

} // namespace carvel
