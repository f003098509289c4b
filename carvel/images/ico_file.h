// Reading and writing .ICO files.
#pragma once

#include "carvel/images/icon_set.h"
#include "carvel/images/platform.h"
#include "carvel/io/byte_source.h"
#include "carvel/io/file_io.h"
#include "carvel/io/file_output.h"
#include "carvel/io/little_endian.h"
#include "carvel/io/result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace carvel {

// Why a read stopped, in the order the reader's steps can fail.
enum class IcoReadError {
    OpenFailed,       // "图标文件打开时出错!"
    SetAllocFailed,   // "图标分配内存时出错!"
    BadHeader,        // "读图标文件头时出错!"
    SetResizeFailed,  // "图标内存重新分配出错!"
    DirAllocFailed,   // "图标文件内存重新分配出错!"
    DirectoryShort,   // "读图标文件时出错!"
    BlockAllocFailed, // "图标内存重新分配出错!"
    SeekFailed,       // "图标内容定位时出错!"
    ImageShort,       // "读图标内容出错!"
    LinkFailed,       // "图标内部格式转换出错!"
};
const char* IcoReadMessage(IcoReadError error);

// A set, or the step that failed with its message and what was found.
using IcoReadResult = Result<IconSet, IcoReadError>;

// Fault injection for tests: the reader's allocations are numbered 0 (the set), 1
// (its resize for the count), 2 (the directory buffer), 3 + i (the block of image i);
// the one numbered failAllocation fails as if memory had run out.
struct IcoReadOptions {
    int failAllocation = -1;
};

// The 6-byte header: the image count, or nothing when it is short or its reserved
// field is not 0 or its type not 1 (cursors are type 2).
std::optional<std::uint16_t> ReadIcoHeader(ByteSource& file);

// The reader proper over any source. Every count, offset and size of the file is
// checked against the source's real size before anything is allocated for it: a
// directory or image that would lie beyond the end is a short read. Entries may share
// or overlap blocks, but images that together claim more than BlockBudget of the
// file's size cannot be allocated ("图标内存重新分配出错!"). An image offset with its
// top bit set is a move before the start of the file (a seek failure). The directory
// and every image's header are read and checked before any block is read; the blocks
// then are read in file order, side by side ones in one read. The failure reported is
// the one the steps give image by image (allocation, move, read, link).
IcoReadResult ReadIco(ByteSource& file, const std::string& path,
                      const IcoReadOptions& options = {});
// What ReadIco would give, image by image, without reading any block beyond its
// header: the shapes, or the same failure (the command line's listing). A block is
// only ever read short by a failing disk, which this cannot see.
using IcoShapesResult = Result<std::vector<IconImageShape>, IcoReadError>;
IcoShapesResult DescribeIco(ByteSource& file);
IcoShapesResult DescribeIcoPath(const std::string& path);
// The same over bytes already in memory (also the fuzz entry point).
// `path` is recorded as the set's icon-file path.
IcoReadResult ParseIco(ByteView file, const std::string& path);
// The same over the file at `path`, which may not open (OpenFailed).
IcoReadResult ReadIcoPath(const std::string& path, const IcoReadOptions& options = {});

// ReadIcoPath for the dialog: on failure shows the result's message with the path as
// caption and returns nothing.
std::unique_ptr<IconSet> ReadIcoFile(const std::string& path, IMessageSink& messages,
                                     const IcoReadOptions& options = {});

// An .ico taken out one image at a time, so that writing its images out holds one block
// rather than the file: Open reads and checks the directory and every image's header as
// ReadIco does (with the same failures), and a block is read only when it is written.
// The source must outlive the stream.
class IcoImageStream {
public:
    static Result<std::unique_ptr<IcoImageStream>, IcoReadError> Open(ByteSource& file);
    IcoImageStream(const IcoImageStream&) = delete;
    IcoImageStream& operator=(const IcoImageStream&) = delete;
    ~IcoImageStream();

    std::size_t Count() const;
    // IsIcoWritable of the set ReadIco would give.
    bool Writable() const;
    // SerializeIco of that set, piece by piece: the header and the directory, then each
    // block as it is read. Fails (returns false) when a block cannot be read.
    FilePieces IcoPieces();
    // Image `index` of that set, read and linked as ReadIco does.
    Result<IconImage, IcoReadError> ReadImage(std::size_t index);

private:
    struct Layout;
    IcoImageStream(ByteSource& file, std::unique_ptr<Layout> layout);
    ByteSource& file_;
    std::unique_ptr<Layout> layout_;
};

// Whether the set fits the format: at most 65535 images, and the file under 4 GiB.
bool IsIcoWritable(const IconSet& set);

// The whole file as WriteIcoFile lays it out: header, one directory entry per image,
// the blocks back to back. In the written DIB headers the image-size field is 0 (the
// blocks in memory keep theirs); a PNG stream is written byte for byte. Empty when
// the set is not IsIcoWritable.
Bytes SerializeIco(const IconSet& set);
// The icon writer's texts: a file that cannot be created (or a target that cannot be
// replaced) "文件建立时出错!", a 6-byte header that does not reach the file
// "写图标文件头时出错!", the rest kMsgBodyWriteFailed.
const SaveTexts& IcoSaveTexts();
// The set through `write` (SaveInSteps); a set that is not IsIcoWritable writes nothing
// and fails with "写图标文件头时出错!" (the header cannot hold it).
std::optional<SaveFailure> SaveIco(const IconSet& set, const WriteCall& write);
// The same for a file's images as they stream from it (IcoImageStream::IcoPieces).
std::optional<SaveFailure> SaveIco(IcoImageStream& images, const WriteCall& write);
// Writes the set, replacing any file only once every byte is on the disk
// (WriteFileReplacing): a failed write leaves whatever stood at `path` as it was and
// removes what it wrote. SaveIco's failure is shown with the path as caption. Returns
// whether the file was saved.
bool WriteIcoFile(const IconSet& set, const std::string& path, IMessageSink& messages);

// 6 + 16 x image count + the block sizes of the images before `index` (exact for
// IsIcoWritable sets, which are the only ones written).
std::uint32_t ImageFileOffset(const IconSet& set, std::size_t index);

} // namespace carvel
