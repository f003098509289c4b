// The info headers a .BMP file can carry beyond the 40-byte BITMAPINFOHEADER, their
// colour masks, and the compression values of the pixel data. Field offsets count
// from the first byte of the info header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace carvel::bmpinfo {

// Header sizes.
inline constexpr std::uint32_t kCoreHeaderSize = 12;   // OS/2 1.x BITMAPCOREHEADER
inline constexpr std::uint32_t kOs2MinHeaderSize = 16; // OS/2 2.x: 16 to 64 bytes
inline constexpr std::uint32_t kOs2MaxHeaderSize = 64;
inline constexpr std::uint32_t kInfoHeaderSize = 40; // BITMAPINFOHEADER
inline constexpr std::uint32_t kV2HeaderSize = 52;   // + red, green, blue masks
inline constexpr std::uint32_t kV3HeaderSize = 56;   // + alpha mask
inline constexpr std::uint32_t kV4HeaderSize = 108;  // + colour space, endpoints, gamma
inline constexpr std::uint32_t kV5HeaderSize = 124;  // + intent, profile
// The largest header read: V5, plus the four masks a 40-byte header may be followed by.
inline constexpr std::size_t kMaxInfoBytes = kV5HeaderSize + 16;

// Mask fields inside V2 and later headers.
inline constexpr std::size_t kRedMask = 40;
inline constexpr std::size_t kGreenMask = 44;
inline constexpr std::size_t kBlueMask = 48;
inline constexpr std::size_t kAlphaMask = 52;

// Compression.
inline constexpr std::uint32_t kRgb = 0;
inline constexpr std::uint32_t kRle8 = 1;
inline constexpr std::uint32_t kRle4 = 2;
inline constexpr std::uint32_t kBitFields = 3;
inline constexpr std::uint32_t kJpeg = 4;
inline constexpr std::uint32_t kPng = 5;
inline constexpr std::uint32_t kAlphaBitFields = 6; // Windows CE: four masks after the header

// Default masks of uncompressed 16- and 32-bit pixels.
inline constexpr std::uint32_t kRed555 = 0x7C00;
inline constexpr std::uint32_t kGreen555 = 0x03E0;
inline constexpr std::uint32_t kBlue555 = 0x001F;
inline constexpr std::uint32_t kRed888 = 0x00FF0000;
inline constexpr std::uint32_t kGreen888 = 0x0000FF00;
inline constexpr std::uint32_t kBlue888 = 0x000000FF;

// Run-length escapes (a zero count followed by one of these).
inline constexpr std::uint8_t kRleEndOfLine = 0;
inline constexpr std::uint8_t kRleEndOfBitmap = 1;
inline constexpr std::uint8_t kRleDelta = 2;

} // namespace carvel::bmpinfo
