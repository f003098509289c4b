/*
 * Turns .ico files into icon sets or lists of image shapes, and writes them back out. Reading
 * starts with ReadIcoLayout, which checks the header, the directory and the head of each image
 * before any whole block is loaded; ReadIco then loads and links the blocks, while DescribeIco
 * stops at the shapes. Writing goes through SaveIco, either from an IconSet serialised in memory
 * or from an IcoImageStream, which keeps just the layout and copies blocks from its source piece
 * by piece. Both writers build their directory entries with EntryBytesFor, and both need the size
 * check to pass before any offset is cut to 32 bits.
 */
#include "carvel/images/ico_file.h"

#include "carvel/images/dib.h"
#include "carvel/images/dib_constants.h"
#include "carvel/images/ico_constants.h"
#include "carvel/io/file_output.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

namespace carvel {

using namespace icofmt;

// The texts are constants, so the pointer stays valid for the whole run and nobody frees it. A new
// enumerator needs a case here, or it falls through to the header message at the end.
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
    // Reached only by a value outside the enumerators; the function still has to return a text.
    return kMsgBadHeader;
}

// Gives the image count, or nothing both for a failed read and for wrong fields, so callers cannot
// tell the two apart. A cursor file, type 2, is refused. A count of 0 is accepted and leads to an
// empty set.
std::optional<std::uint16_t> ReadIcoHeader(ByteSource& file) {
    std::array<std::uint8_t, kHeaderSize> header{};
    if (!file.ReadAt(0, header)) {
        return std::nullopt;
    }
    if (FieldU16<0>(header) != kReserved || FieldU16<2>(header) != kTypeIcon) {
        return std::nullopt;
    }
    return FieldU16<4>(header);
}

namespace {

// Builds every read failure of this reader from its code, so that the code and the shown text
// cannot drift apart; the detail carries the numbers of the particular case.
Failure<IcoReadError> Fail(IcoReadError error, std::string detail) {
    return {error, IcoReadMessage(error), std::move(detail)};
}

} // namespace

namespace {

// The members stand in the order in which ReadIcoLayout brace-initialises them, size before
// offset, as in the directory entry. Both are 32-bit numbers, so swapping them here would compile
// and exchange the values silently.
struct IcoEntry {
    std::uint32_t bytes = 0;
    std::uint32_t offset = 0;
};

// The reader's steps up to the image blocks: the header, the directory, and every
// check that needs no pixel (offsets, sizes, the block budget, each image's header).
// Gives the entries, or the failure the reader reports, in the order of its steps:
// for each image in turn its block's allocation, the move to its offset, its read,
// its link.
struct IcoLayout {
    // The three vectors run parallel: index i means the same image in each, in directory order.
    // ReadIcoLayout appends to all of them together, after the last check of an image.
    std::vector<IcoEntry> entries;
    std::vector<IconImageShape> shapes; // one per entry, measured from its head
    // One per entry: the planes and bit count a directory entry written for the image
    // gives (those of its DIB header, or 1 and the colour depth).
    std::vector<std::pair<std::uint16_t, std::uint16_t>> depths;
};

// Works from the head of a block as well as from the whole block, since only the 40-byte DIB
// header is parsed. If that header cannot be parsed, the answer is the same as for a PNG: one
// plane and the given colour depth.
std::pair<std::uint16_t, std::uint16_t> EntryDepth(ByteView block, bool png,
                                                   std::uint32_t colourBits) {
    std::uint16_t planes = 1;
    auto bitCount = static_cast<std::uint16_t>(colourBits);
    if (!png) {
        if (const auto header = ParseDibHeader(block)) {
            planes = header->planes;
            bitCount = header->bitCount;
        }
    }
    return {planes, bitCount};
}

// `set` may be null when only the layout is wanted; otherwise it gets its paths and room for the
// images, but no images yet. The first failing check decides the error, so moving a step changes
// which message a damaged file produces. The allocation steps are numbered for
// options.failAllocation: 0 the set, 1 the image lists, 2 the directory, 3 + i the block of image
// i.
Result<IcoLayout, IcoReadError> ReadIcoLayout(ByteSource& file, const IcoReadOptions& options,
                                              IconSet* set, const std::string& path) {
    IcoLayout layout;
    // Comes before the header is read, so a failure here is reported even for a file that is no
    // icon at all.
    if (!TryAllocate(0, options.failAllocation, [&] { layout.entries.reserve(1); })) {
        return Fail(IcoReadError::SetAllocFailed, "no memory for the set");
    }
    const auto count = ReadIcoHeader(file);
    if (!count) {
        return Fail(IcoReadError::BadHeader, "expected reserved 0 and type 1 in a 6-byte header");
    }
    const std::uint64_t size = file.Size();
    const std::uint64_t dirBytes = std::uint64_t{*count} * kEntrySize;
    // The subtraction relies on the header read having succeeded, which means at least 6 bytes.
    // Three entries need 48 bytes, so a file of 53 bytes fails here and one of 54 passes. Testing
    // this first also keeps the count from reserving memory for entries the file cannot contain.
    if (size - kHeaderSize < dirBytes) {
        return Fail(IcoReadError::DirectoryShort,
                    "directory of " + std::to_string(*count) + " entries needs " +
                        std::to_string(dirBytes) + " bytes, file has " +
                        std::to_string(size - kHeaderSize) + " after the header");
    }
    // Room for all images is taken at once, so the later push_back calls, here and in ReadIco, do
    // not have to grow these vectors.
    if (!TryAllocate(1, options.failAllocation, [&] {
            layout.entries.reserve(*count);
            layout.shapes.reserve(*count);
            layout.depths.reserve(*count);
            if (set != nullptr) {
                set->images.reserve(*count);
            }
        })) {
        return Fail(IcoReadError::SetResizeFailed, "no memory for the images");
    }
    if (set != nullptr) {
        set->iconFilePath = path;
        set->modulePath.clear();
    }
    Bytes directory;
    if (!TryAllocate(2, options.failAllocation,
                     [&] { directory.resize(static_cast<std::size_t>(dirBytes)); })) {
        return Fail(IcoReadError::DirAllocFailed, "no memory for the directory");
    }
    if (!file.ReadAt(kHeaderSize, directory)) {
        return Fail(IcoReadError::DirectoryShort, "directory read came back short");
    }

    // Entries may share one block (the format allows it, and the reader gives each its
    // own copy); what they claim together is bounded by a multiple of the file instead.
    const std::uint64_t budget = BlockBudget(size);
    // 64 bits wide on purpose: up to 65535 entries of nearly 4 GiB each add up to less than 2^48,
    // so the sum cannot wrap and slip under the budget.
    std::uint64_t claimed = 0;
    for (std::size_t i = 0; i < *count; ++i) {
        const std::string which = "image " + std::to_string(i) + ": ";
        const auto entry = RecordAt<kEntrySize>(directory, i * kEntrySize);
        if (!entry) {
            return Fail(IcoReadError::DirectoryShort, which + "entry lies past the directory");
        }
        const IcoEntry e{FieldU32<kEntryBytesInRes>(*entry), FieldU32<kEntryImageOffset>(*entry)};
        claimed += e.bytes;
        // No block is allocated at this point. The test stands in for the allocation step of image
        // i, so a forced failure or an excessive claim is reported before the offset of the same
        // image is looked at.
        if (3 + static_cast<int>(i) == options.failAllocation || claimed > budget) {
            return Fail(IcoReadError::BlockAllocFailed,
                        which + "the images claim " + std::to_string(claimed) +
                            " bytes, more than " + std::to_string(budget) + " for a " +
                            std::to_string(size) + "-byte file");
        }
        if (e.offset > kMaxSeekOffset) {
            return Fail(IcoReadError::SeekFailed,
                        which + "offset " + std::to_string(e.offset) + " is a negative move");
        }
        // Added in 64 bits, because two 32-bit values could wrap to a small sum. A block that ends
        // exactly at the end of the file is accepted: 100 bytes at offset 22 fit a file of 122
        // bytes.
        if (std::uint64_t{e.offset} + e.bytes > size) {
            return Fail(IcoReadError::ImageShort,
                        which + std::to_string(e.bytes) + " bytes at " + std::to_string(e.offset) +
                            " run past the end of a " + std::to_string(size) + "-byte file");
        }
        // The image's own header decides whether it can be linked; it lies in the
        // block's first bytes.
        std::array<std::uint8_t, kIconImageHeadSize> head{};
        // A block shorter than the head buffer is read only to its own end, so bytes of a
        // neighbouring block are never measured as part of it.
        const auto headBytes = std::min<std::size_t>(e.bytes, head.size());
        if (!file.ReadAt(e.offset, std::span(head).first(headBytes))) {
            return Fail(IcoReadError::ImageShort, which + "read came back short");
        }
        // Gets the full block length beside the head, since the head alone does not tell how many
        // bytes the entry claims.
        const auto shape = MeasureIconImage(std::span(head).first(headBytes), e.bytes);
        if (!shape) {
            return Fail(IcoReadError::LinkFailed, which + "not a well-formed icon image of " +
                                                      std::to_string(e.bytes) + " bytes");
        }
        layout.entries.push_back(e);
        layout.shapes.push_back(*shape);
        layout.depths.push_back(
            EntryDepth(std::span(head).first(headBytes), shape->png, shape->colourBits));
    }
    return layout;
}

// Reads the blocks of `entries` into `blocks` in file order; blocks that lie side by
// side go in one read, and entries that share a block read it once. False when a read
// comes back short.
bool ReadBlocks(ByteSource& file, const std::vector<IcoEntry>& entries,
                std::vector<Bytes>& blocks) {
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Sorts indices, not entries, so that the result can be stored under the original positions.
    // Entries with equal offsets end up next to each other, which the test for a shared block
    // depends on.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return entries[a].offset < entries[b].offset;
    });
    std::vector<std::span<std::uint8_t>> parts;
    std::size_t k = 0;
    while (k < order.size()) {
        const std::size_t first = order[k];
        // The predecessor in the order was filled in an earlier round, so its bytes are ready to
        // copy. Offset and size must both match; a block with the same start but another length is
        // read separately.
        if (k > 0 && entries[order[k - 1]].offset == entries[first].offset &&
            entries[order[k - 1]].bytes == entries[first].bytes) {
            blocks[first] = blocks[order[k - 1]]; // a shared block, read once
            ++k;
            continue;
        }
        const std::uint64_t start = entries[first].offset;
        std::uint64_t end = start;
        parts.clear();
        std::size_t next = k;
        // The first pass always takes entry k, as the gap test applies only from the second one
        // on, so each round makes progress. A run also stops at 1024 parts, and the next round
        // carries on from there.
        for (; next < order.size() && parts.size() < 1024; ++next) {
            const IcoEntry& e = entries[order[next]];
            if (next > k && e.offset != end) {
                break; // a gap, or a block that starts inside the run
            }
            parts.emplace_back(blocks[order[next]]);
            end += e.bytes;
        }
        if (!file.ReadSpreadAt(start, parts, end - start)) {
            return false;
        }
        k = next;
    }
    return true;
}

} // namespace

// All blocks are allocated before the first one is read, and linked only when all are loaded. Any
// failure returns the error alone and drops the partly filled set.
IcoReadResult ReadIco(ByteSource& file, const std::string& path, const IcoReadOptions& options) {
    IconSet set;
    auto layout = ReadIcoLayout(file, options, &set, path);
    if (!layout) {
        return layout.error();
    }
    const std::vector<IcoEntry>& entries = layout->entries;
    std::vector<Bytes> blocks(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The caller's failAllocation is not passed on here, since ReadIcoLayout has already
        // counted these blocks as steps 3 + i.
        if (!TryAllocate(-1, 0, [&] { blocks[i].resize(entries[i].bytes); })) {
            return Fail(IcoReadError::BlockAllocFailed,
                        "image " + std::to_string(i) + ": no memory for the block");
        }
    }
    if (!ReadBlocks(file, entries, blocks)) {
        return Fail(IcoReadError::ImageShort, "an image read came back short");
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        IconImage image;
        image.block = std::move(blocks[i]);
        // The header was measured before; a file that changed since may no longer fit.
        if (!LinkIconImage(image)) {
            return Fail(IcoReadError::LinkFailed, "image " + std::to_string(i) +
                                                      ": not a well-formed icon image of " +
                                                      std::to_string(entries[i].bytes) + " bytes");
        }
        set.images.push_back(std::move(image));
    }
    return set;
}

// Runs the same checks as ReadIco up to the image heads, but loads no whole block. A file
// described here can still fail in ReadIco, for example for lack of memory.
Result<std::vector<IconImageShape>, IcoReadError> DescribeIco(ByteSource& file) {
    auto layout = ReadIcoLayout(file, {}, nullptr, {});
    if (!layout) {
        return layout.error();
    }
    return std::move(layout->shapes);
}

IcoShapesResult DescribeIcoPath(const std::string& path) {
    auto file = OpenFileSource(path, FileMapping::None);
    if (!file) {
        return Fail(IcoReadError::OpenFailed, "cannot open " + path);
    }
    return DescribeIco(*file);
}

// The images get their own copies of the blocks, so `file` need only stay valid during the call.
// `path` is just recorded in the set; nothing is opened.
IcoReadResult ParseIco(ByteView file, const std::string& path) {
    MemorySource source(file);
    return ReadIco(source, path);
}

IcoReadResult ReadIcoPath(const std::string& path, const IcoReadOptions& options) {
    auto file = OpenFileSource(path, FileMapping::None);
    if (!file) {
        return Fail(IcoReadError::OpenFailed, "cannot open " + path);
    }
    return ReadIco(*file, path, options);
}

// Returns null after showing one message; the detail text of the error is not shown.
std::unique_ptr<IconSet> ReadIcoFile(const std::string& path, IMessageSink& messages,
                                     const IcoReadOptions& options) {
    auto result = ReadIcoPath(path, options);
    if (!result) {
        messages.ShowMessage(result.error().message, path);
        return nullptr;
    }
    return std::make_unique<IconSet>(std::move(result).value());
}

// Two limits apply: the count field has 16 bits, and offsets and sizes have 32. One image of 1000
// bytes ends at 6 + 16 + 1000 = 1022. An empty set passes and gives a file of just the header.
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

// Blocks follow the directory without gaps, in set order. With two images, the first of 744 bytes,
// index 0 gives 6 + 32 = 38 and index 1 gives 782. An index past the last image gives the end of
// the file.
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

// `offset` is ImageFileOffset(set, index), carried along by the caller: summing the
// blocks before each image anew would make writing many images quadratic.
std::array<std::uint8_t, kEntrySize> EntryBytesFor(std::uint32_t width, std::uint32_t height,
                                                   std::pair<std::uint16_t, std::uint16_t> depth,
                                                   std::uint64_t blockSize, std::uint32_t offset) {
    const auto [planes, bitCount] = depth;
    // Colours are counted over planes times bits: 1 bit gives 2 and 4 bits give 16. From 8 bits on
    // the count would not fit the byte and is written as 0.
    const std::uint32_t bits = std::uint32_t{planes} * bitCount;
    std::array<std::uint8_t, kEntrySize> out{};
    // The field is one byte, so 256 is stored as 0, which the format defines as 256; 48 stays 48.
    out[kEntryWidth] = static_cast<std::uint8_t>(width & 0xFF);
    out[kEntryHeight] = static_cast<std::uint8_t>(height & 0xFF);
    out[kEntryColourCount] = bits < 8 ? static_cast<std::uint8_t>(1u << bits) : 0;
    out[kEntryReserved] = 0;
    StoreU16(out, kEntryPlanes, planes);
    StoreU16(out, kEntryBitCount, bitCount);
    StoreU32(out, kEntryBytesInRes, static_cast<std::uint32_t>(blockSize));
    StoreU32(out, kEntryImageOffset, offset);
    return out;
}

// A DIB's planes and bit count come from its header; the image-size field of a written
// DIB header is 0.
std::array<std::uint8_t, kEntrySize> EntryBytes(const IconSet& set, std::size_t index,
                                                std::uint32_t offset) {
    const IconImage& image = set.images[index];
    return EntryBytesFor(image.width, image.height,
                         EntryDepth(image.block, image.png, image.colourBits), image.BlockSize(),
                         offset);
}

// A block as a written file holds it.
void ClearImageSize(std::span<std::uint8_t> block, bool png) {
    // Needs 24 bytes, the end of the field. A PNG must be left alone: its bytes 20 to 23 hold the
    // picture height.
    if (!png && block.size() >= dibfmt::kImageSize + 4) {
        StoreU32(block, dibfmt::kImageSize, 0);
    }
}

} // namespace

// Gives an empty result for a set that is not writable, which differs from the 6 bytes of an empty
// set.
Bytes SerializeIco(const IconSet& set) {
    if (!IsIcoWritable(set)) {
        return {};
    }
    // One allocation of the final size: blocks go in place, not through copies.
    Bytes out;
    std::uint64_t total = kHeaderSize + kEntrySize * std::uint64_t{set.ImageCount()};
    for (const auto& image : set.images) {
        total += image.BlockSize();
    }
    out.reserve(static_cast<std::size_t>(total));
    const auto header = HeaderBytes(static_cast<std::uint16_t>(set.ImageCount()));
    out.insert(out.end(), header.begin(), header.end());
    // Running total in 32 bits; the check at the top guarantees that even the end of the last
    // block fits.
    std::uint32_t offset = ImageFileOffset(set, 0);
    for (std::size_t i = 0; i < set.ImageCount(); ++i) {
        const auto entry = EntryBytes(set, i, offset);
        out.insert(out.end(), entry.begin(), entry.end());
        offset += static_cast<std::uint32_t>(set.images[i].BlockSize());
    }
    for (const auto& image : set.images) {
        const std::size_t at = out.size();
        out.insert(out.end(), image.block.begin(), image.block.end());
        // Changes the copy in `out`, so the set's own blocks keep their image-size field.
        ClearImageSize(std::span<std::uint8_t>(out).subspan(at), image.png);
    }
    return out;
}

// Wraps the file-local IcoLayout, so the class declaration needs only the name of this type.
struct IcoImageStream::Layout {
    IcoLayout ico;
};

IcoImageStream::IcoImageStream(ByteSource& file, std::unique_ptr<Layout> layout)
    : file_(file), layout_(std::move(layout)) {}

// Defined here because destroying the unique_ptr requires the complete Layout type.
IcoImageStream::~IcoImageStream() = default;

// Reads just the layout. The blocks are fetched from `file` later, so the source must outlive the
// stream and keep its content.
Result<std::unique_ptr<IcoImageStream>, IcoReadError> IcoImageStream::Open(ByteSource& file) {
    auto layout = ReadIcoLayout(file, {}, nullptr, {});
    if (!layout) {
        return layout.error();
    }
    auto held = std::make_unique<Layout>(Layout{std::move(layout).value()});
    return std::unique_ptr<IcoImageStream>(new IcoImageStream(file, std::move(held)));
}

std::size_t IcoImageStream::Count() const {
    return layout_->ico.entries.size();
}

// Same limits as IsIcoWritable, taken from the directory sizes. Entries that share a block count
// once each, because the written file repeats the block: two entries on one 1000-byte block give 6
// + 32 + 2000 = 2038.
bool IcoImageStream::Writable() const {
    std::uint64_t end = kHeaderSize + kEntrySize * std::uint64_t{Count()};
    for (const IcoEntry& e : layout_->ico.entries) {
        end += e.bytes;
    }
    return Count() <= kMaxImageCount && end <= 0xFFFFFFFFu;
}

// Check Writable first, as the count and the offsets are cut to their field widths here without a
// test. The returned function uses this stream, so the stream must outlive it. Each call to
// IcoPieces starts again from the header.
FilePieces IcoImageStream::IcoPieces() {
    // Pieces of up to 256 KiB (or one larger block) in one reused buffer: a small
    // file is still written in one call, a large one never held whole.
    constexpr std::size_t kPiece = 256 * 1024;
    struct State {
        Bytes buffer;
        bool headerDone = false;
        std::size_t next = 0; // the next image whose block is to be written
    };
    // Shared, so that copies of the returned function continue one common progress instead of each
    // starting over.
    auto state = std::make_shared<State>();
    return [this, state](std::span<const std::uint8_t>& piece) {
        const IcoLayout& ico = layout_->ico;
        Bytes& buffer = state->buffer;
        // Overwrites what the previous piece pointed to, so a piece must be consumed before the
        // next is requested. Once all images are out the buffer stays empty, and the empty piece
        // marks the end.
        buffer.clear();
        if (!state->headerDone) {
            const auto header = HeaderBytes(static_cast<std::uint16_t>(Count()));
            buffer.insert(buffer.end(), header.begin(), header.end());
            std::uint64_t offset = kHeaderSize + kEntrySize * std::uint64_t{Count()};
            for (std::size_t i = 0; i < Count(); ++i) {
                const auto entry =
                    EntryBytesFor(ico.shapes[i].width, ico.shapes[i].height, ico.depths[i],
                                  ico.entries[i].bytes, static_cast<std::uint32_t>(offset));
                buffer.insert(buffer.end(), entry.begin(), entry.end());
                offset += ico.entries[i].bytes;
            }
            state->headerDone = true;
        }
        while (state->next < Count()) {
            const IcoEntry& e = ico.entries[state->next];
            // An empty buffer takes any block, however large, or a block above the limit would
            // never be written. With two images of 200 and 100 KiB, the first piece holds the 38
            // bytes of header and directory plus the first block, 204838 bytes; adding 102400
            // would pass 262144, so the second block waits for the next call.
            if (!buffer.empty() && buffer.size() + e.bytes > kPiece) {
                break;
            }
            const std::size_t at = buffer.size();
            try {
                buffer.resize(at + e.bytes);
            } catch (const std::bad_alloc&) {
                return false;
            }
            const std::span<std::uint8_t> block = std::span(buffer).subspan(at);
            // The directory is already fixed from the layout, so a block that cannot be read in
            // full has to end the writing; it cannot be skipped.
            if (!file_.ReadAt(e.offset, block)) {
                return false;
            }
            ClearImageSize(block, ico.shapes[state->next].png);
            ++state->next;
        }
        piece = buffer;
        return true;
    };
}

// Reads the block anew on every call and keeps nothing, so the caller owns the only copy.
Result<IconImage, IcoReadError> IcoImageStream::ReadImage(std::size_t index) {
    const std::string which = "image " + std::to_string(index);
    if (index >= Count()) {
        return Fail(IcoReadError::ImageShort, which + ": there is no such image");
    }
    const IcoEntry& e = layout_->ico.entries[index];
    IconImage image;
    if (!TryAllocate(-1, 0, [&] { image.block.resize(e.bytes); })) {
        return Fail(IcoReadError::BlockAllocFailed, which + ": no memory for the block");
    }
    if (!file_.ReadAt(e.offset, image.block)) {
        return Fail(IcoReadError::ImageShort, "an image read came back short");
    }
    // Open measured only the head of the block; the whole block is linked here and can still be
    // refused.
    if (!LinkIconImage(image)) {
        return Fail(IcoReadError::LinkFailed, which + ": not a well-formed icon image of " +
                                                  std::to_string(e.bytes) + " bytes");
    }
    return image;
}

const SaveTexts& IcoSaveTexts() {
    static const SaveTexts texts{kMsgCreateFailed, kMsgHeaderWriteFailed, kMsgBodyWriteFailed};
    return texts;
}

namespace {

SaveFailure HeaderCannotHold(std::size_t images) {
    return SaveFailure{kMsgHeaderWriteFailed,
                       "the header cannot count " + std::to_string(images) + " images"};
}

} // namespace

std::optional<SaveFailure> SaveIco(const IconSet& set, const WriteCall& write) {
    if (!IsIcoWritable(set)) {
        return HeaderCannotHold(set.ImageCount()); // nothing is written or replaced
    }
    // Holds the complete file in memory beside the set, unlike the stream overload below, which
    // builds it in pieces.
    const Bytes ico = SerializeIco(set);
    return SaveInSteps(write, WholeFile(ico), kHeaderSize, IcoSaveTexts());
}

std::optional<SaveFailure> SaveIco(IcoImageStream& images, const WriteCall& write) {
    if (!images.Writable()) {
        return HeaderCannotHold(images.Count());
    }
    return SaveInSteps(write, images.IcoPieces(), kHeaderSize, IcoSaveTexts());
}

// The caller gets only true or false; the reason has been shown through `messages` by then.
bool WriteIcoFile(const IconSet& set, const std::string& path, IMessageSink& messages) {
    if (const auto failed = SaveIco(set, WriteToPath(path))) {
        messages.ShowMessage(failed->message, path);
        return false;
    }
    return true;
}

} // namespace carvel
