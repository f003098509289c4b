// The .ICO layout and every message the icon reader and writer show. The dialog and
// the command line take the texts from here (or through IcoReadMessage).
#pragma once

#include <cstddef>
#include <cstdint>

namespace carvel::icofmt {

// File header: reserved, type, image count (16 bits each).
inline constexpr std::size_t kHeaderSize = 6;
inline constexpr std::uint16_t kReserved = 0;
inline constexpr std::uint16_t kTypeIcon = 1;

// Directory entry, 16 bytes.
inline constexpr std::size_t kEntrySize = 16;
inline constexpr std::size_t kEntryWidth = 0;
inline constexpr std::size_t kEntryHeight = 1;
inline constexpr std::size_t kEntryColourCount = 2;
inline constexpr std::size_t kEntryReserved = 3;
inline constexpr std::size_t kEntryPlanes = 4;
inline constexpr std::size_t kEntryBitCount = 6;
inline constexpr std::size_t kEntryBytesInRes = 8;
inline constexpr std::size_t kEntryImageOffset = 12;

inline constexpr std::uint32_t kMaxImageCount = 0xFFFF;

// Offsets are handed to a signed 32-bit file-pointer move: one with the top bit set
// is a move before the start of the file and fails.
inline constexpr std::uint32_t kMaxSeekOffset = 0x7FFFFFFF;

// Reading.
inline constexpr const char* kMsgOpenFailed = "图标文件打开时出错!";
inline constexpr const char* kMsgSetAllocFailed = "图标分配内存时出错!";
inline constexpr const char* kMsgBadHeader = "读图标文件头时出错!";
inline constexpr const char* kMsgSetResizeFailed = "图标内存重新分配出错!";
inline constexpr const char* kMsgDirAllocFailed = "图标文件内存重新分配出错!";
inline constexpr const char* kMsgDirectoryShort = "读图标文件时出错!";
inline constexpr const char* kMsgBlockAllocFailed = "图标内存重新分配出错!";
inline constexpr const char* kMsgSeekFailed = "图标内容定位时出错!";
inline constexpr const char* kMsgImageShort = "读图标内容出错!";
inline constexpr const char* kMsgLinkFailed = "图标内部格式转换出错!";

// Writing.
inline constexpr const char* kMsgCreateFailed = "文件建立时出错!";
inline constexpr const char* kMsgHeaderWriteFailed = "写图标文件头时出错!";
// Our own: the directory or the images could not be written (a full disk); the file is
// not replaced, an existing one keeps what it held.
inline constexpr const char* kMsgBodyWriteFailed = "写图标文件时出错，文件没有保存!";

} // namespace carvel::icofmt
