// .BMP files, bitmap import into an icon image, and the clipboard export.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "bytes.h"
#include "icon_set.h"
#include "messages.h"

namespace carvel {

enum class BmpReadError {
    OpenFailed,       // "打开位图文件出错!"
    FileHeaderShort,  // "读位图文件头出错!"
    UnknownFormat,    // "未知的位图格式文件!"
    HeaderAllocFailed,// "位图内存重新分配出错!"
    InfoHeaderShort,  // "读位图文件信息头出错!"
    Os2Header,        // "OS/2风格的位图不支持!"
    ResizeFailed,     // "重新分配位图信息头所需内存失败!"
    ColourTableShort, // "读位图颜色表出错!"
    SeekFailed,       // "位图文件大小定位出错!"
    PixelsShort,      // "读位图文件出错!"
};
const char* BmpReadMessage(BmpReadError error);

struct BmpReadFailure {
    BmpReadError error;
    std::string detail;
};

// The reader proper over bytes in memory: a packed DIB or why not.
std::variant<Bytes, BmpReadFailure> ParseBmp(ByteView file);
// Reads the file; on failure shows its message (caption: the path), returns nothing.
std::optional<Bytes> ReadBmpFile(const std::string& path, IMessageSink& messages);

// The .BMP file of an icon image's colour part (mask rows left behind). Nothing
// when the block is not a DIB icon image.
std::optional<Bytes> SerializeImageAsBmp(const IconImage& image);
// Writes the colour part of an icon image given by its block; messages with the path
// as caption. The image is unchanged whatever happens.
bool WriteBmpFile(const std::string& path, const IconImage& image, IMessageSink& messages);
bool SaveImageAsBmp(const std::string& path, const IconImage& image, IMessageSink& messages);

// Replaces the image's block by the DIB converted to the image's width, height and
// colour bits, with an all-opaque mask. Width, height and colour bits keep their values.
bool SetImageFromDib(IconImage& image, ByteView dib, bool stretch);
// ReadBmpFile then SetImageFromDib; the image is unchanged when reading fails.
bool ImportBmpIntoImage(const std::string& path, IconImage& image, bool stretch,
                        IMessageSink& messages);
// What the dialog does on a .BMP open: import into the set's first image; a set
// with no image first gets one in the bitmap's own width, height and bit count.
bool ImportBmpIntoSet(const std::string& path, IconSet& set, bool stretch,
                      IMessageSink& messages);

// The CF_DIB item: a copy of the whole image block with its height field halved.
// For a PNG image, the decoded picture as a 32-bit DIB with an opaque mask.
std::optional<Bytes> MakeClipboardDib(const IconImage& image, IPngDecoder* png);
bool CopyImageToClipboard(const IconImage& image, IClipboard& clipboard, IPngDecoder* png);

} // namespace carvel
