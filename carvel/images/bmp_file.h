// .BMP files, bitmap import into an icon image, and the clipboard export.
#pragma once

#include "carvel/images/icon_set.h"
#include "carvel/images/platform.h"
#include "carvel/io/byte_source.h"
#include "carvel/io/file_io.h"
#include "carvel/io/file_output.h"
#include "carvel/io/little_endian.h"
#include "carvel/io/result.h"

#include <optional>
#include <string>

namespace carvel {

enum class BmpReadError {
    OpenFailed,        // "打开位图文件出错!"
    FileHeaderShort,   // "读位图文件头出错!"
    UnknownFormat,     // "未知的位图格式文件!"
    HeaderAllocFailed, // "位图内存重新分配出错!"
    InfoHeaderShort,   // "读位图文件信息头出错!"
    Os2Header,         // "OS/2风格的位图不支持!"
    ResizeFailed,      // "重新分配位图信息头所需内存失败!"
    ColourTableShort,  // "读位图颜色表出错!"
    SeekFailed,        // "位图文件大小定位出错!"
    PixelsShort,       // "读位图文件出错!"
};
const char* BmpReadMessage(BmpReadError error);

// A packed DIB, or the step that failed with its message and what was found.
using BmpReadResult = Result<Bytes, BmpReadError>;

// Fault injection for tests: the reader's allocations are numbered 0 (the 44-byte
// header buffer) and 1 (its resize for colour table and rows); the one numbered
// failAllocation fails as if memory had run out.
struct BmpReadOptions {
    int failAllocation = -1;
};

// The reader proper over any source: a packed DIB or why not. Whatever layout the file
// has (40, 52, 56, 108 or 124-byte info headers, run-length rows, bit-field masks,
// top-down rows; see bmp_decode.h), the DIB is the one the program works on: a
// 40-byte header with compression 0 and a positive height, a full colour table for
// 1 to 8 bits, the rows bottom-up. The colour table and the rows are checked against
// the source's real size before they are allocated (a claim beyond the end is a
// short read), and the decoded picture against the decoder's limits. OS/2 headers
// are refused with Os2Header; JPEG or PNG pixel data with UnknownFormat; a damaged
// run-length stream with PixelsShort: never a half-read picture.
BmpReadResult ReadBmp(ByteSource& file, const BmpReadOptions& options = {});
// The same over bytes in memory.
BmpReadResult ParseBmp(ByteView file);
// The same over the file at `path`, which may not open (OpenFailed).
BmpReadResult ReadBmpPath(const std::string& path, const BmpReadOptions& options = {});
// ReadBmpPath for the dialog: on failure shows the result's message (caption: the
// path) and returns nothing.
std::optional<Bytes> ReadBmpFile(const std::string& path, IMessageSink& messages,
                                 const BmpReadOptions& options = {});

// The .BMP file of an icon image's colour part (mask rows left behind): the image's
// own width, height, depth and colour table; bits offset 54 + colour-table bytes.
// A PNG image is decoded through `png` and written as a 32-bit bitmap (bottom-up,
// alpha in the fourth byte). Nothing when the block is not a well-formed image or a
// PNG image cannot be decoded.
std::optional<Bytes> SerializeImageAsBmp(const IconImage& image, IPngDecoder* png = nullptr);
// The bitmap writer's texts: "位图文件建立失败！" when the file cannot be created or
// the target not replaced, "写位图文件头出错!" when the 14-byte file header does not
// reach the file, "写位图文件出错!" when the rest does not.
const SaveTexts& BmpSaveTexts();
// The colour part of the image through `write` (SaveInSteps). When there is nothing
// to write (SerializeImageAsBmp gives nothing) nothing is created or replaced and the
// failure is "写位图文件出错!".
std::optional<SaveFailure> SaveBmp(const IconImage& image, IPngDecoder* png,
                                   const WriteCall& write);
// Writes the colour part of an icon image given by its block, replacing any file only
// once every byte is on the disk (WriteFileReplacing): a failed write leaves whatever
// stood at `path` as it was. SaveBmp's failure is shown with the path as caption. The
// image is unchanged whatever happens.
bool WriteBmpFile(const std::string& path, const IconImage& image, IMessageSink& messages,
                  IPngDecoder* png = nullptr);
bool SaveImageAsBmp(const std::string& path, const IconImage& image, IMessageSink& messages,
                    IPngDecoder* png = nullptr);

// Replaces the image's block by the DIB converted to the image's width, height and
// colour bits, with an all-opaque mask. Width, height and colour bits keep their values.
bool SetImageFromDib(IconImage& image, ByteView dib, bool stretch);
// ReadBmpFile then SetImageFromDib; the image is unchanged when reading or the
// conversion fails.
bool ImportBmpIntoImage(const std::string& path, IconImage& image, bool stretch,
                        IMessageSink& messages);
// What the dialog does on a .BMP open: import into the set's first image; a set
// with no image first gets one in the bitmap's own width, height and bit count
// (a bitmap larger than 256 pixels, the most an icon directory can describe, is
// scaled to fit 256 x 256 keeping its proportions). On failure the set is unchanged.
bool ImportBmpIntoSet(const std::string& path, IconSet& set, bool stretch, IMessageSink& messages);

// The CF_DIB item: a copy of the whole image block with its height field halved.
// For a PNG image, the decoded picture as a 32-bit DIB with an opaque mask.
// CopyImageToClipboard opens and empties the clipboard first (either failing ends
// it), then fails for an image without block or one it cannot turn into an item,
// and closes the clipboard on every path once it was opened.
std::optional<Bytes> MakeClipboardDib(const IconImage& image, IPngDecoder* png);
bool CopyImageToClipboard(const IconImage& image, IClipboard& clipboard, IPngDecoder* png);

} // namespace carvel
