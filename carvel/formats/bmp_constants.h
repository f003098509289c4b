// The .BMP file header and every message the bitmap reader and writer show. The
// dialog and the command line take the texts from here (or through BmpReadMessage).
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

// The only info header we read is BITMAPINFOHEADER (kInfoHeaderSize, 40 bytes).
// The reader's first allocation: the info header and 4 spare bytes.
inline constexpr std::size_t kHeaderBufferSize = 44;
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
