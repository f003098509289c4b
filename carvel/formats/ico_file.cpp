/*
 * Turns the bytes of an .ICO file into an IconSet and lays a set out as such a file again.
 * ReadIcoPath and ParseIco wrap a file or a memory block as a ByteSource for ReadIco, which checks
 * the header, the directory and then one image after another, and gives up the whole set at the
 * first failure. On the way out IsIcoWritable must hold before offsets are computed, because
 * ImageFileOffset and the entry code narrow their sums to 32 bits with plain casts. ReadIcoFile
 * and WriteIcoFile add the message box on failure.
 */
#include "ico_file.h"

#include "dib.h"
#include "dib_constants.h"
#include "file_output.h"
#include "ico_constants.h"

#include <array>
#include <new>

namespace carvel {

using namespace icofmt;

const char* IcoReadMessage(IcoReadError error) {
    switch (error) {
    case IcoReadError::OpenFailed:
        return kMsgOpenFailed;
    case IcoReadError::SetAllocFailed:
        return kMsgSetAllocFailed;
    case IcoReadError::BadHeader:
        return kMsgBadHeader;
    case IcoReadError::SetResizeFailed:
        return kMsgSetResizeFailed;
    case IcoReadError::DirAllocFailed:
        return kMsgDirAllocFailed;
    case IcoReadError::DirectoryShort:
        return kMsgDirectoryShort;
    case IcoReadError::BlockAllocFailed:
        return kMsgBlockAllocFailed;
    case IcoReadError::SeekFailed:
        return kMsgSeekFailed;
    case IcoReadError::ImageShort:
        return kMsgImageShort;
    case IcoReadError::LinkFailed:
        return kMsgLinkFailed;
    }
    // Reached only with a value outside the enumerators, since each of them returns above; the
    // caller still gets a valid string.
    return kMsgBadHeader;
}

// Gives the image count, or nothing when the file is shorter than the header or its first two
// fields are not those of an icon file. A count of 0 is not refused here.
std::optional<std::uint16_t> ReadIcoHeader(ByteSource& file) {
    std::array<std::uint8_t, kHeaderSize> header{};
    if (file.ReadAt(0, header) != header.size()) {
        return std::nullopt;
    }
    if (FieldU16<0>(header) != kReserved || FieldU16<2>(header) != kTypeIcon) {
        return std::nullopt;
    }
    return FieldU16<4>(header);
}

namespace {

// The message is the fixed text for the user; the detail carries the numbers, and ReadIcoFile does
// not show it.
IcoReadResult::Error Fail(IcoReadError error, std::string detail) {
    return {error, IcoReadMessage(error), std::move(detail)};
}

} // namespace

IcoReadResult ReadIco(ByteSource& file, const std::string& path, const IcoReadOptions& options) {
    IconSet set;
    if (!TryAllocate(0, options.failAllocation, [&] { set.images.reserve(1); })) {
        return Fail(IcoReadError::SetAllocFailed, "no memory for the set");
    }
    const auto count = ReadIcoHeader(file);
    if (!count) {
        return Fail(IcoReadError::BadHeader, "expected reserved 0 and type 1 in a 6-byte header");
    }
    const std::uint64_t size = file.Size();
    const std::uint64_t dirBytes = std::uint64_t{*count} * kEntrySize;
    // The subtraction cannot wrap, as ReadIcoHeader has already got a full header from this
    // source. Checking before the next allocations keeps a false count from reserving room: 3
    // entries need 48 bytes, so a 50-byte file, with 44 after its header, stops here.
    if (size - kHeaderSize < dirBytes) {
        return Fail(IcoReadError::DirectoryShort,
                    "directory of " + std::to_string(*count) + " entries needs " +
                        std::to_string(dirBytes) + " bytes, file has " +
                        std::to_string(size - kHeaderSize) + " after the header");
    }
    if (!TryAllocate(1, options.failAllocation, [&] { set.images.reserve(*count); })) {
        return Fail(IcoReadError::SetResizeFailed, "no memory for the images");
    }
    set.iconFilePath = path;
    set.modulePath.clear();
    Bytes directory;
    if (!TryAllocate(2, options.failAllocation,
                     [&] { directory.resize(static_cast<std::size_t>(dirBytes)); })) {
        return Fail(IcoReadError::DirAllocFailed, "no memory for the directory");
    }
    if (file.ReadAt(kHeaderSize, directory) != directory.size()) {
        return Fail(IcoReadError::DirectoryShort, "directory read came back short");
    }

    // Blocks lie side by side after the directory, so together they cannot claim more
    // than the bytes there; entries that all point at one large block would otherwise
    // make the reader hold that block once per entry.
    const std::uint64_t blockRoom = size - kHeaderSize - dirBytes;
    // Two entries in a 1038-byte file leave 1038 - 6 - 32 = 1000 bytes of room. If both name the
    // same 600 bytes at offset 38, each passes the range check alone, but the second brings the
    // claim to 1200 and the read stops before its block is allocated.
    std::uint64_t claimed = 0;
    for (std::size_t i = 0; i < *count; ++i) {
        const std::string which = "image " + std::to_string(i) + ": ";
        const auto entry = RecordAt<kEntrySize>(directory, i * kEntrySize);
        if (!entry) {
            return Fail(IcoReadError::DirectoryShort, which + "entry lies past the directory");
        }
        const std::uint32_t bytes = FieldU32<kEntryBytesInRes>(*entry);
        const std::uint32_t offset = FieldU32<kEntryImageOffset>(*entry);
        if (offset > kMaxSeekOffset) {
            return Fail(IcoReadError::SeekFailed,
                        which + "offset " + std::to_string(offset) + " is a negative move");
        }
        // Widened before adding: in 32 bits, offset 0x7FFFFFF0 plus 0xFFFFFFF0 bytes would wrap to
        // 0x7FFFFFE0 and could look like a range inside a large file.
        if (std::uint64_t{offset} + bytes > size) {
            return Fail(IcoReadError::ImageShort,
                        which + std::to_string(bytes) + " bytes at " + std::to_string(offset) +
                            " run past the end of a " + std::to_string(size) + "-byte file");
        }
        claimed += bytes;
        if (claimed > blockRoom) {
            return Fail(IcoReadError::ImageShort,
                        which + "the images claim " + std::to_string(claimed) +
                            " bytes, the file holds " + std::to_string(blockRoom) +
                            " after its directory");
        }
        IconImage image;
        // Allocations are numbered in the order they happen: 0 for the set, 1 for its images, 2
        // for the directory, so image i is 3 + i. A new allocation step in between shifts the
        // numbers that options.failAllocation refers to.
        if (!TryAllocate(3 + static_cast<int>(i), options.failAllocation,
                         [&] { image.block.resize(bytes); })) {
            return Fail(IcoReadError::BlockAllocFailed, which + "no memory for the block");
        }
        if (file.ReadAt(offset, image.block) != image.block.size()) {
            return Fail(IcoReadError::ImageShort, which + "read came back short");
        }
        // Must follow the read, since width, height, depth and row offsets are taken from the
        // block itself; the directory entry's own width, height and depth are not consulted.
        if (!LinkIconImage(image)) {
            return Fail(IcoReadError::LinkFailed, which + "not a well-formed icon image of " +
                                                      std::to_string(bytes) + " bytes");
        }
        set.images.push_back(std::move(image));
    }
    return set;
}

IcoReadResult ParseIco(ByteView file, const std::string& path) {
    MemorySource source(file);
    return ReadIco(source, path);
}

IcoReadResult ReadIcoPath(const std::string& path, const IcoReadOptions& options) {
    auto file = FileSource::Open(path);
    if (!file) {
        return Fail(IcoReadError::OpenFailed, "cannot open " + path);
    }
    return ReadIco(*file, path, options);
}

std::unique_ptr<IconSet> ReadIcoFile(const std::string& path, IMessageSink& messages,
                                     const IcoReadOptions& options) {
    auto result = ReadIcoPath(path, options);
    if (!result) {
        messages.ShowMessage(result.error().message, path);
        return nullptr;
    }
    return std::make_unique<IconSet>(std::move(result).value());
}

// The sum is the size of the finished file, kept in 64 bits so that it can exceed the limit
// instead of wrapping below it.
bool IsIcoWritable(const IconSet& set) {
    if (set.ImageCount() > kMaxImageCount) {
        return false;
    }
    std::uint64_t end = kHeaderSize + kEntrySize * std::uint64_t{set.ImageCount()};
    for (const auto& image : set.images) {
        end += image.BlockSize();
    }
    return end <= 0xFFFFFFFFu;
}

// With blocks of 744 and 1000 bytes, image 0 starts at 6 + 32 = 38 and image 1 at 782. An index
// equal to the image count gives the end of the file, here 1782, which SerializeIco uses as the
// total size.
std::uint32_t ImageFileOffset(const IconSet& set, std::size_t index) {
    std::uint64_t offset = kHeaderSize + kEntrySize * std::uint64_t{set.ImageCount()};
    for (std::size_t i = 0; i < index && i < set.ImageCount(); ++i) {
        offset += set.images[i].BlockSize();
    }
    return static_cast<std::uint32_t>(offset); // IsIcoWritable sets always fit
}

namespace {

std::array<std::uint8_t, kHeaderSize> HeaderBytes(std::uint16_t count) {
    std::array<std::uint8_t, kHeaderSize> out{};
    StoreU16(out, 0, kReserved);
    StoreU16(out, 2, kTypeIcon);
    StoreU16(out, 4, count);
    return out;
}

// The index must be below the image count. Planes and depth come from the block's DIB header where
// there is one, so the directory agrees with the image it describes.
std::array<std::uint8_t, kEntrySize> EntryBytes(const IconSet& set, std::size_t index) {
    const IconImage& image = set.images[index];
    // A PNG stream has no header of its own to copy planes and depth from.
    std::uint16_t planes = 1;
    auto bitCount = static_cast<std::uint16_t>(image.colourBits);
    if (!image.png) {
        if (const auto header = ParseDibHeader(image.block)) {
            planes = header->planes;
            bitCount = header->bitCount;
        }
    }
    const std::uint32_t depth = std::uint32_t{planes} * bitCount;
    std::array<std::uint8_t, kEntrySize> out{};
    // The field is one byte, and 256 is stored as 0, which is how the format writes that size.
    out[kEntryWidth] = static_cast<std::uint8_t>(image.width & 0xFF);
    out[kEntryHeight] = static_cast<std::uint8_t>(image.height & 0xFF);
    // A 4-bit image gets 1 << 4 = 16 colours; from 8 bits on the count no longer fits the byte and
    // 0 is written.
    out[kEntryColourCount] = depth < 8 ? static_cast<std::uint8_t>(1u << depth) : 0;
    out[kEntryReserved] = 0;
    StoreU16(out, kEntryPlanes, planes);
    StoreU16(out, kEntryBitCount, bitCount);
    StoreU32(out, kEntryBytesInRes, static_cast<std::uint32_t>(image.BlockSize()));
    StoreU32(out, kEntryImageOffset, ImageFileOffset(set, index));
    return out;
}

} // namespace

Bytes SerializeIco(const IconSet& set) {
    // An empty result means the set cannot be written; a writable set gives at least the 6 header
    // bytes.
    if (!IsIcoWritable(set)) {
        return {};
    }
    // One allocation of the final size: blocks go in place, not through copies.
    Bytes out;
    out.reserve(ImageFileOffset(set, set.ImageCount()));
    const auto header = HeaderBytes(static_cast<std::uint16_t>(set.ImageCount()));
    out.insert(out.end(), header.begin(), header.end());
    for (std::size_t i = 0; i < set.ImageCount(); ++i) {
        const auto entry = EntryBytes(set, i);
        out.insert(out.end(), entry.begin(), entry.end());
    }
    for (const auto& image : set.images) {
        const std::size_t at = out.size();
        out.insert(out.end(), image.block.begin(), image.block.end());
        // Clears the image size field of the DIB header, in the output only; the set keeps its
        // value. The length test makes sure the four bytes belong to this block and not to the
        // next one.
        if (!image.png && image.BlockSize() >= dibfmt::kImageSize + 4) {
            StoreU32(std::span<std::uint8_t>(out).subspan(at), dibfmt::kImageSize, 0);
        }
    }
    return out;
}

bool WriteIcoFile(const IconSet& set, const std::string& path, IMessageSink& messages) {
    if (!IsIcoWritable(set)) {
        // The header's count cannot hold the set: nothing is written or replaced.
        messages.ShowMessage(kMsgHeaderWriteFailed, path);
        return false;
    }
    // The check above matters here: for an unwritable set SerializeIco returns no bytes, and the
    // target would be replaced by an empty file.
    const auto written = WriteFileReplacing(path, SerializeIco(set));
    if (!written) {
        // A target that cannot take the finished file's name is one that cannot be
        // created; any other failure came while the bytes went to the disk.
        const WriteError code = written.error().code;
        messages.ShowMessage(
            code == WriteError::WriteFailed ? kMsgBodyWriteFailed : kMsgCreateFailed, path);
        return false;
    }
    return true;
}

} // namespace carvel
