// Packed DIBs: BITMAPINFOHEADER, colour table and pixel rows in one block. The
// measuring rules every other format relies on, and the conversion of a DIB to
// another width, height and bit count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "bytes.h"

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
// Bytes per pixel row, padded to whole 32-bit words; 0 when it does not fit.
std::uint32_t DibRowBytes(const DibHeader& header);
// Offset of the first pixel row from the start of the block: header size +
// palette bytes (the latter modulo 65536).
std::size_t DibBits(const DibHeader& header);

struct PaletteEntry {
    std::uint8_t blue, green, red, reserved;
};
// The platform's stock default palette (its first 16 entries are what 4-bit targets
// get) and the 256-entry halftone palette for the screen.
const std::array<PaletteEntry, 16>& DefaultPalette16();
const std::array<PaletteEntry, 256>& HalftonePalette256();

// Writes the target's colour table after its header (target must have room for it).
void FillColorTable(std::span<std::uint8_t> target, const DibHeader& targetHeader,
                    ByteView source, const DibHeader& sourceHeader);

// Converts a packed DIB to width x height at bitCount bits. Stretch: each target pixel
// takes exactly one source pixel (colour-on-colour); without stretch the shared
// top-left part is copied and the rest stays zero. Colours map to the nearest entry
// of the target's table for indexed targets. Nothing when the source is malformed,
// too short for what its header announces, or the target would be absurdly large.
std::optional<Bytes> ConvertDib(ByteView source, std::int32_t width, std::int32_t height,
                                std::uint16_t bitCount, bool stretch);

} // namespace carvel
