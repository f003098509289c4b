/*
 * Moves pictures between .BMP files, packed DIBs, icon images and the clipboard. ReadBmp checks a
 * file's layout against its real size before allocating for the rows, then lets DecodeBmpPixels
 * produce the DIB; the path, memory and dialog readers end in it. SetImageFromDib converts such a
 * DIB and adds an opaque mask. On the way out, SerializeImageAsBmp builds a whole file in memory
 * for SaveBmp, and MakeClipboardDib keeps the mask rows. An icon block's header counts colour and
 * mask rows together, so height is doubled on import and halved on export.
 */
#include "carvel/images/bmp_file.h"

#include "carvel/images/bmp_constants.h"
#include "carvel/images/bmp_decode.h"
#include "carvel/images/dib.h"
#include "carvel/images/dib_constants.h"
#include "carvel/io/file_output.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>

namespace carvel {

using namespace bmpfmt;

const char* BmpReadMessage(BmpReadError error) {
    switch (error) {
    case BmpReadError::OpenFailed:
        return kMsgOpenFailed;
    case BmpReadError::FileHeaderShort:
        return kMsgFileHeaderShort;
    case BmpReadError::UnknownFormat:
        return kMsgUnknownFormat;
    case BmpReadError::HeaderAllocFailed:
        return kMsgHeaderAllocFailed;
    case BmpReadError::InfoHeaderShort:
        return kMsgInfoHeaderShort;
    case BmpReadError::Os2Header:
        return kMsgOs2Header;
    case BmpReadError::ResizeFailed:
        return kMsgResizeFailed;
    case BmpReadError::ColourTableShort:
        return kMsgColourTableShort;
    case BmpReadError::SeekFailed:
        return kMsgSeekFailed;
    case BmpReadError::PixelsShort:
        return kMsgPixelsShort;
    }
    // Reached by a value outside the enumerators, since each of them returns above. Without a
    // default case the compiler can point out a new enumerator that has no text yet.
    return kMsgUnknownFormat;
}

namespace {

// Takes the user's message from the code itself, so the two cannot disagree; detail carries the
// numbers or the path behind the failure.
BmpReadResult::Error Fail(BmpReadError error, std::string detail) {
    return {error, BmpReadMessage(error), std::move(detail)};
}

} // namespace

namespace {

// The reader's step that a decoder's refusal stands for: its message names the piece of
// the file that is wrong.
BmpReadError ReadErrorOf(BmpDecodeError error) {
    switch (error) {
    case BmpDecodeError::FileHeaderShort:
        return BmpReadError::FileHeaderShort;
    case BmpDecodeError::InfoHeaderShort:
        return BmpReadError::InfoHeaderShort;
    case BmpDecodeError::Os2Header:
    // A header size nobody knows shares the OS/2 answer, because both mean an info header this
    // reader does not take.
    case BmpDecodeError::UnknownHeader:
        return BmpReadError::Os2Header;
    case BmpDecodeError::NotABitmap:
    case BmpDecodeError::BadHeader:
    case BmpDecodeError::BadMasks:
    case BmpDecodeError::EmbeddedJpeg:
    case BmpDecodeError::EmbeddedPng:
        return BmpReadError::UnknownFormat;
    // A picture beyond the limits is reported with the same code as running out of memory for the
    // rows.
    case BmpDecodeError::TooLarge:
        return BmpReadError::ResizeFailed;
    case BmpDecodeError::ColourTableShort:
        return BmpReadError::ColourTableShort;
    case BmpDecodeError::PixelsShort:
    // A damaged run-length stream counts as short pixel data, as its rows cannot be completed
    // either.
    case BmpDecodeError::DamagedRle:
        return BmpReadError::PixelsShort;
    }
    return BmpReadError::UnknownFormat;
}

} // namespace

const char* BmpDecodeMessage(BmpDecodeError error) {
    return BmpReadMessage(ReadErrorOf(error));
}

namespace {

// Several decoder codes fold into one reader code, so the decoder's own name goes in front of the
// detail. BadMasks and EmbeddedPng both become UnknownFormat, for instance, and only the detail
// still tells them apart.
BmpReadResult::Error FromDecode(const Failure<BmpDecodeError>& failure) {
    return Fail(ReadErrorOf(failure.code),
                std::string(BmpDecodeErrorName(failure.code)) + ": " + failure.detail);
}

// Only the file's own size bounds the layout while it is checked against the file:
// a header that claims more rows than the file holds is a short read, not a picture
// too large to decode.
constexpr BmpDecodeLimits kFileBounds{.maxWidth = std::numeric_limits<std::int32_t>::max(),
                                      .maxHeight = std::numeric_limits<std::int32_t>::max(),
                                      .maxBytes = std::numeric_limits<std::size_t>::max()};

} // namespace

BmpReadResult ReadBmp(ByteSource& file, const BmpReadOptions& options) {
    std::array<std::uint8_t, kFileHeaderSize> fileHeader{};
    if (!file.ReadAt(0, fileHeader)) {
        return Fail(BmpReadError::FileHeaderShort, "expected a 14-byte file header");
    }
    // The reserved fields are tested along with the type because two letters alone match too many
    // other files.
    if (FieldU16<kType>(fileHeader) != kTypeBM || FieldU16<kReserved1>(fileHeader) != 0 ||
        FieldU16<kReserved2>(fileHeader) != 0) {
        return Fail(BmpReadError::UnknownFormat, "expected BM and reserved fields 0");
    }
    const std::uint32_t bitsOffset = FieldU32<kBitsOffset>(fileHeader);
    const std::uint64_t size = file.Size();

    // The info header with whatever masks may follow it, or what the file has of them.
    Bytes header;
    // Allocation number 0 for the fault injection in BmpReadOptions; the one for colour table and
    // rows below is number 1.
    if (!TryAllocate(0, options.failAllocation, [&] { header.resize(bmpinfo::kMaxInfoBytes); })) {
        return Fail(BmpReadError::HeaderAllocFailed, "no memory for the info header");
    }
    // What the file holds of it: a short file fails as a layout too short to parse.
    header.resize(
        static_cast<std::size_t>(std::min<std::uint64_t>(header.size(), size - kFileHeaderSize)));
    if (!file.ReadAt(kFileHeaderSize, header)) {
        header.clear();
    }
    // First of two layout checks. It runs with the widest bounds so that an oversized claim is
    // compared with the file's size first and ends as a short read rather than as TooLarge.
    const auto layout = ParseBmpLayout(header, kFileBounds);
    if (!layout) {
        return FromDecode(layout.error());
    }
    const BmpLayout& l = *layout;

    const std::uint64_t infoAt = kFileHeaderSize;
    // The subtraction takes off at most size itself, so it cannot wrap below zero. In a 100-byte
    // file, 86 bytes remain after the 14-byte file header, and a 40-byte header with a 64-byte
    // table needs 104, which is refused here.
    if (l.InfoBytes() > size - std::min(size, infoAt)) {
        return Fail(BmpReadError::ColourTableShort,
                    std::to_string(l.tableBytes) + " colour-table bytes at " +
                        std::to_string(infoAt + l.tableOffset) + " run past the end of a " +
                        std::to_string(size) + "-byte file");
    }
    // A bits offset of 0 means the rows follow the colour table directly. With a 40-byte header
    // and no masks or table, that is byte 14 + 40 = 54.
    const std::uint64_t rowsAt = bitsOffset != 0 ? bitsOffset : infoAt + l.InfoBytes();
    if (rowsAt > kMaxSeekOffset) {
        return Fail(BmpReadError::SeekFailed,
                    "bits offset " + std::to_string(bitsOffset) + " is a negative move");
    }
    // The order of the tests matters: once rowsAt > size is ruled out, size - rowsAt cannot wrap.
    // Run-length data skips the length test because its pixelBytes is 0 and says nothing about the
    // stream.
    if (rowsAt > size || (!l.RunLength() && l.pixelBytes > size - rowsAt)) {
        return Fail(BmpReadError::PixelsShort,
                    std::to_string(l.pixelBytes) + " pixel bytes at " + std::to_string(rowsAt) +
                        " run past the end of a " + std::to_string(size) + "-byte file");
    }
    // The decoded picture is bounded before anything is read for it.
    if (const auto bounded = ParseBmpLayout(header); !bounded) {
        return FromDecode(bounded.error());
    }

    // Run-length rows are as long as their stream, which only decoding tells: the rest
    // of the file, which bounds it.
    const std::uint64_t pixelBytes = l.RunLength() ? size - rowsAt : l.pixelBytes;
    Bytes info;
    Bytes pixels;
    // Both buffers are sized in one step, so a failure of either gives the same error. The sizes
    // were checked against the file above, which keeps a false header from asking for more than
    // the file holds.
    if (!TryAllocate(1, options.failAllocation, [&] {
            info.resize(static_cast<std::size_t>(l.InfoBytes()));
            pixels.resize(static_cast<std::size_t>(pixelBytes));
        })) {
        return Fail(BmpReadError::ResizeFailed, "no memory for colour table and rows");
    }
    // Reads from the info header's first byte again, now through the whole colour table, because
    // DecodeBmpPixels wants header, masks and table in one piece.
    if (!file.ReadAt(infoAt, info)) {
        return Fail(BmpReadError::ColourTableShort, "colour-table read came back short");
    }
    // A run-length file may end exactly where its rows should start. The empty buffer then skips
    // the read and goes to the decoder, which judges the missing stream.
    if (!pixels.empty() && !file.ReadAt(rowsAt, pixels)) {
        return Fail(BmpReadError::PixelsShort, "pixel read came back short");
    }
    auto decoded = DecodeBmpPixels(info, pixels);
    if (!decoded) {
        return FromDecode(decoded.error());
    }
    return std::move(decoded).value();
}

BmpReadResult ParseBmp(ByteView file) {
    MemorySource source(file);
    return ReadBmp(source);
}

// Opening is the one step added to ReadBmp here, so OpenFailed can come from this function but not
// from ReadBmp itself.
BmpReadResult ReadBmpPath(const std::string& path, const BmpReadOptions& options) {
    auto file = OpenFileSource(path, FileMapping::None);
    if (!file) {
        return Fail(BmpReadError::OpenFailed, "cannot open " + path);
    }
    return ReadBmp(*file, options);
}

std::optional<Bytes> ReadBmpFile(const std::string& path, IMessageSink& messages,
                                 const BmpReadOptions& options) {
    auto result = ReadBmpPath(path, options);
    if (!result) {
        // Shows the short message alone; the detail in the result is not passed on, so a caller
        // that needs it must use ReadBmpPath.
        messages.ShowMessage(result.error().message, path);
        return std::nullopt;
    }
    return std::move(result).value();
}

namespace {

// A decoded picture as a bottom-up 32-bit DIB (straight alpha in the fourth byte),
// followed by `maskRows` zero (opaque) mask rows when asked. The header's height is
// the picture's.
std::optional<Bytes> PictureAsDib(const RgbaImage& picture, bool withMask) {
    // The sides are tested for sign and size before the product is formed, since a negative value
    // cast to size_t would become huge. The pixel count must match exactly, as the loops below
    // index by width and height alone.
    if (picture.width <= 0 || picture.height <= 0 || picture.width > dibfmt::kMaxDimension ||
        picture.height > dibfmt::kMaxDimension ||
        picture.pixels.size() !=
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
        return std::nullopt;
    }
    DibHeader h;
    h.width = picture.width;
    h.height = picture.height;
    h.bitCount = 32;
    const auto w = static_cast<std::size_t>(picture.width);
    const auto rows = static_cast<std::size_t>(picture.height);
    const std::size_t rowBytes = DibRowBytes(h);
    const std::size_t mask = withMask ? MaskRowBytes(static_cast<std::uint32_t>(w)) * rows : 0;
    // The zero fill also serves as the mask: the loops write colour rows only, and a 0 mask bit
    // means opaque.
    Bytes out(kInfoHeaderSize + rowBytes * rows + mask, 0);
    WriteDibHeader(out, h);
    for (std::size_t y = 0; y < rows; ++y) {
        // The picture's rows run top-down and the DIB's bottom-up, so the order is turned round.
        // With 3 rows, y = 0 goes to stored row 2 and y = 2 to stored row 0.
        std::uint8_t* row = out.data() + kInfoHeaderSize + (rows - 1 - y) * rowBytes;
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint32_t argb = picture.pixels[y * w + x];
            // The lowest byte comes first, giving blue, green, red, alpha. A pixel 0x80112233 is
            // stored as 33 22 11 80.
            row[4 * x] = static_cast<std::uint8_t>(argb);
            row[4 * x + 1] = static_cast<std::uint8_t>(argb >> 8);
            row[4 * x + 2] = static_cast<std::uint8_t>(argb >> 16);
            row[4 * x + 3] = static_cast<std::uint8_t>(argb >> 24);
        }
    }
    return out;
}

std::optional<Bytes> DecodePngAsDib(const IconImage& image, IPngDecoder* png, bool withMask) {
    // The decoder is optional for callers; without one, a PNG image gives nothing instead of a
    // picture.
    if (png == nullptr) {
        return std::nullopt;
    }
    const auto picture = png->DecodePng(image.block);
    if (!picture) {
        return std::nullopt;
    }
    return PictureAsDib(*picture, withMask);
}

// File header + the packed DIB's header, colour table and `rows` rows.
Bytes BmpFileFrom(ByteView dib, const DibHeader& header, std::int32_t rows) {
    const std::uint32_t tableBytes = DibPaletteBytes(header) % dibfmt::kPaletteModulo;
    const std::uint32_t bitsOffset = kHeadersSize + tableBytes;
    // A 32 x 32 picture at 32 bits has 128 bytes a row, so 4096 bytes of rows and a file of 54 +
    // 4096 = 4150 bytes.
    const std::size_t pixelBytes =
        std::size_t{DibRowBytes(header)} * static_cast<std::size_t>(rows);
    Bytes out(bitsOffset + pixelBytes, 0);
    StoreU16(out, kType, kTypeBM);
    StoreU32(out, kFileSize, static_cast<std::uint32_t>(out.size()));
    StoreU16(out, kReserved1, 0);
    StoreU16(out, kReserved2, 0);
    StoreU32(out, kBitsOffset, bitsOffset);
    // Header, table and colour rows lie next to each other in the packed DIB, so one copy takes
    // them; it stops before any mask rows.
    std::memcpy(out.data() + kFileHeaderSize, dib.data(),
                kInfoHeaderSize + tableBytes + pixelBytes);
    // Must come after the copy, which brings in the source's height, doubled when the source is an
    // icon block.
    StoreI32(std::span<std::uint8_t>(out).subspan(kFileHeaderSize), dibfmt::kHeight, rows);
    return out;
}

} // namespace

std::optional<Bytes> SerializeImageAsBmp(const IconImage& image, IPngDecoder* png) {
    if (IsPngStream(image.block)) {
        const auto dib = DecodePngAsDib(image, png, false);
        if (!dib) {
            return std::nullopt;
        }
        const auto header = ParseDibHeader(*dib);
        if (!header) {
            return std::nullopt;
        }
        // This DIB was made without a mask, so its height is already the picture's and is not
        // halved as it is for an icon block.
        return BmpFileFrom(*dib, *header, header->height);
    }
    const auto layout = MeasureIconBlock(image.block);
    if (!layout) {
        return std::nullopt;
    }
    // The colour part only: the header's height becomes the image height and the
    // mask rows stay behind.
    return BmpFileFrom(image.block, layout->header, layout->header.height / 2);
}

// The texts are built on the first call and live until the program ends, so the reference may be
// kept.
const SaveTexts& BmpSaveTexts() {
    static const SaveTexts texts{kMsgCreateFailed, kMsgFileHeaderWriteFailed, kMsgWriteFailed};
    return texts;
}

std::optional<SaveFailure> SaveBmp(const IconImage& image, IPngDecoder* png,
                                   const WriteCall& write) {
    const auto bmp = SerializeImageAsBmp(image, png);
    if (!bmp) {
        // Nothing writable: leave any existing file as it is.
        return SaveFailure{kMsgWriteFailed, "the image cannot be drawn as a bitmap"};
    }
    // The file header's length tells SaveInSteps where the first step ends, so a failure there
    // gets its own message.
    return SaveInSteps(write, WholeFile(*bmp), kFileHeaderSize, BmpSaveTexts());
}

bool WriteBmpFile(const std::string& path, const IconImage& image, IMessageSink& messages,
                  IPngDecoder* png) {
    if (const auto failed = SaveBmp(image, png, WriteToPath(path))) {
        messages.ShowMessage(failed->message, path);
        return false;
    }
    return true;
}

bool SaveImageAsBmp(const std::string& path, const IconImage& image, IMessageSink& messages,
                    IPngDecoder* png) {
    return WriteBmpFile(path, image, messages, png);
}

bool SetImageFromDib(IconImage& image, ByteView dib, bool stretch) {
    // Only what LinkIconImage accepts as an icon image is built.
    if (dib.empty() || image.width == 0 || image.height == 0 || image.width > kMaxIconDimension ||
        image.height > kMaxIconDimension || !dibfmt::IsSupportedBitCount(image.colourBits)) {
        return false;
    }
    // The conversion comes before anything in the image is touched, so a DIB that cannot be
    // converted leaves the old picture in place.
    const auto converted = ConvertDib(dib, static_cast<std::int32_t>(image.width),
                                      static_cast<std::int32_t>(image.height),
                                      static_cast<std::uint16_t>(image.colourBits), stretch);
    if (!converted) {
        return false;
    }
    const auto parsed = ParseDibHeader(*converted);
    if (!parsed) {
        return false;
    }
    DibHeader header = *parsed;
    const std::size_t rowBytes = DibRowBytes(header);
    const std::size_t maskRowBytes = MaskRowBytes(image.width);
    const std::size_t tableBytes = DibPaletteBytes(header);
    const std::size_t rows = image.height;
    // For 32 x 32 at 32 bits: 128 bytes of colour and 4 of mask a row, times 32, plus 0 for the
    // table and 40 for the header, gives 4264.
    const std::size_t blockSize = (rowBytes + maskRowBytes) * rows + tableBytes + kInfoHeaderSize;

    Bytes block;
    try {
        block.assign(blockSize, 0);
    } catch (const std::bad_alloc&) {
        // Here, unlike in the earlier returns, the old picture is given up. The offsets are
        // cleared with the block because they would otherwise point into bytes that are gone.
        image.block.clear();
        image.colourRows = image.maskRows = 0;
        return false;
    }
    // The header is copied with the converted height first, then overwritten with the doubled one.
    std::memcpy(block.data(), converted->data(), kInfoHeaderSize + tableBytes);
    header.height *= 2; // colour rows plus mask rows
    StoreI32(block, dibfmt::kHeight, header.height);
    // The same offset serves source and target, because both start with the same header and table;
    // doubling the height does not move the rows.
    const std::size_t colourRows = DibBits(header);
    std::memcpy(block.data() + colourRows, converted->data() + colourRows, rowBytes * rows);
    // The mask rows stay zero: every pixel opaque.
    image.block = std::move(block);
    // The offsets must change together with the block. In the 32 x 32 example the colour rows
    // start at 40 and the mask rows at 40 + 4096 = 4136.
    image.colourRows = colourRows;
    image.maskRows = colourRows + rowBytes * rows;
    image.png = false;
    return true;
}

bool ImportBmpIntoImage(const std::string& path, IconImage& image, bool stretch,
                        IMessageSink& messages) {
    const auto dib = ReadBmpFile(path, messages);
    if (!dib) {
        return false;
    }
    return SetImageFromDib(image, *dib, stretch);
}

bool ImportBmpIntoSet(const std::string& path, IconSet& set, bool stretch, IMessageSink& messages) {
    // An existing first image keeps its own size and depth, and the bitmap is fitted to it. Only
    // an empty set takes them from the bitmap.
    if (!set.images.empty()) {
        return ImportBmpIntoImage(path, set.images.front(), stretch, messages);
    }
    const auto dib = ReadBmpFile(path, messages);
    if (!dib) {
        return false;
    }
    const auto parsed = ParseDibHeader(*dib);
    if (!parsed) {
        return false;
    }
    const DibHeader& header = *parsed;
    if (header.width <= 0 || header.height == 0 || !dibfmt::IsSupportedBitCount(header.bitCount)) {
        return false;
    }
    std::uint64_t w = static_cast<std::uint64_t>(header.width);
    // Widening to 64 bits before the negation matters for the smallest 32-bit value, whose
    // positive counterpart does not fit in 32 bits.
    std::uint64_t h = header.height < 0 ? static_cast<std::uint64_t>(-std::int64_t{header.height})
                                        : static_cast<std::uint64_t>(header.height);
    constexpr std::uint64_t kLargest = 256;
    if (w > kLargest || h > kLargest) {
        // Taken before w changes, so both sides are scaled by the same ratio. A 1000 x 500 bitmap
        // becomes 256 x 128. For 3000 x 10 the height would round down to 0, which SetImageFromDib
        // refuses, so it is held at 1.
        const std::uint64_t longest = std::max(w, h);
        w = std::max<std::uint64_t>(1, w * kLargest / longest);
        h = std::max<std::uint64_t>(1, h * kLargest / longest);
    }
    IconImage image;
    image.width = static_cast<std::uint32_t>(w);
    image.height = static_cast<std::uint32_t>(h);
    image.colourBits = header.bitCount;
    // The image is filled as a local and joins the set only after success, which is what keeps the
    // set unchanged on failure.
    if (!SetImageFromDib(image, *dib, stretch)) {
        return false;
    }
    set.images.push_back(std::move(image));
    return true;
}

std::optional<Bytes> MakeClipboardDib(const IconImage& image, IPngDecoder* png) {
    if (image.block.empty()) {
        return std::nullopt;
    }
    if (IsPngStream(image.block)) {
        // The decoded DIB already carries the picture's height with the mask rows behind it, so
        // nothing is halved on this path.
        return DecodePngAsDib(image, png, true);
    }
    const auto height = LoadI32(image.block, dibfmt::kHeight);
    if (image.block.size() < kInfoHeaderSize || !height) {
        return std::nullopt;
    }
    // Works on a copy, so the image keeps its doubled height. A stored height of 64 becomes 32 in
    // the item.
    Bytes item = image.block;
    StoreI32(item, dibfmt::kHeight, *height / 2); // the colour rows; the mask trails
    return item;
}

bool CopyImageToClipboard(const IconImage& image, IClipboard& clipboard, IPngDecoder* png) {
    if (!clipboard.Open()) {
        return false;
    }
    bool ok = false;
    // Emptying comes before the item is built, so an image that gives no item still leaves the
    // clipboard empty.
    if (clipboard.Empty() && image.BlockSize() != 0) {
        if (auto item = MakeClipboardDib(image, png)) {
            ok = clipboard.SetDib(std::move(*item));
        }
    }
    clipboard.Close();
    return ok;
}

} // namespace carvel
