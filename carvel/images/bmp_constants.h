// The .BMP file header, the info headers a file can carry (the 40-byte
// BITMAPINFOHEADER and its longer successors, their colour masks, the compression
// values of the pixel data), and every message the bitmap reader and writer show. The
// dialog and the command line take the texts from here (or through BmpReadMessage).
// Info header field offsets count from the first byte of the info header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace carvel::bmpfmt {

// BITMAPFILEHEADER, 14 bytes.
inline constexpr std::size_t kFileHeaderSize = 14;
inline constexpr std::size_t kType = 0;
inline constexpr std::size_t kFileSize = 2;
inline constexpr std::size_t kReserved1 = 6;
inline constexpr std::size_t kReserved2 = 8;
inline constexpr std::size_t kBitsOffset = 10;
inline constexpr std::uint16_t kTypeBM = 0x4D42; // "BM"

// Rows follow file header + info header + colour table when written.
inline constexpr std::uint32_t kHeadersSize = 54;

// Like the icon reader, offsets go to a signed 32-bit file-pointer move.
inline constexpr std::uint32_t kMaxSeekOffset = 0x7FFFFFFF;

// Reading.
inline constexpr const char* kMsgOpenFailed = "打开位图文件出错!";
inline constexpr const char* kMsgFileHeaderShort = "读位图文件头出错!";
inline constexpr const char* kMsgUnknownFormat = "未知的位图格式文件!";
inline constexpr const char* kMsgHeaderAllocFailed = "位图内存重新分配出错!";
inline constexpr const char* kMsgInfoHeaderShort = "读位图文件信息头出错!";
inline constexpr const char* kMsgOs2Header = "OS/2风格的位图不支持!";
inline constexpr const char* kMsgResizeFailed = "重新分配位图信息头所需内存失败!";
inline constexpr const char* kMsgColourTableShort = "读位图颜色表出错!";
inline constexpr const char* kMsgSeekFailed = "位图文件大小定位出错!";
inline constexpr const char* kMsgPixelsShort = "读位图文件出错!";

// Writing ("！" in the first one is the full-width mark).
inline constexpr const char* kMsgCreateFailed = "位图文件建立失败！";
inline constexpr const char* kMsgFileHeaderWriteFailed = "写位图文件头出错!";
inline constexpr const char* kMsgWriteFailed = "写位图文件出错!";

} // namespace carvel::bmpfmt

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
