/*
 * Turns a .BMP file, or an info header with separate pixel data, into one plain in-memory bitmap:
 * a 40-byte header, a full colour table and uncompressed bottom-up rows. ParseInfo checks the
 * header and works out every size as an Info; a Decoder then writes into a buffer allocated to
 * that size. DecodeBmpFile finds the two parts of a file and hands them to DecodeBmpPixels, which
 * parses the header again, so it can also be called directly. Lengths are tested before the
 * Decoder is built, because its constructor and the plain row loop read without checks; only
 * run-length data is checked as it is read. Failures come back as a Result holding the error, its
 * message and a detail text.
 */
#include "carvel/images/bmp_decode.h"

#include "carvel/images/bmp_constants.h"
#include "carvel/images/dib_constants.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace carvel {

using namespace bmpinfo;

const char* BmpDecodeErrorName(BmpDecodeError error) {
    switch (error) {
    case BmpDecodeError::FileHeaderShort:
        return "file header short";
    case BmpDecodeError::NotABitmap:
        return "not a bitmap";
    case BmpDecodeError::InfoHeaderShort:
        return "info header short";
    case BmpDecodeError::Os2Header:
        return "OS/2 header";
    case BmpDecodeError::UnknownHeader:
        return "unknown header size";
    case BmpDecodeError::BadHeader:
        return "bad header";
    case BmpDecodeError::BadMasks:
        return "bad colour masks";
    case BmpDecodeError::EmbeddedJpeg:
        return "embedded JPEG";
    case BmpDecodeError::EmbeddedPng:
        return "embedded PNG";
    case BmpDecodeError::TooLarge:
        return "too large";
    case BmpDecodeError::ColourTableShort:
        return "colour table short";
    case BmpDecodeError::PixelsShort:
        return "pixels short";
    case BmpDecodeError::DamagedRle:
        return "damaged run-length data";
    }
    // Reached only by a value outside the cases above. With no default label, a compiler can warn
    // when a new enumerator has no name here.
    return "unknown";
}

// BmpDecodeMessage is the bitmap reader's (bmp_file.cpp), which maps each error to one
// of its steps.

bool BmpLayout::RunLength() const {
    // Once ValidBitCount has passed, true also means the bit count is 8 or 4, which the run-length
    // code uses to tell the two forms apart.
    return compression == kRle8 || compression == kRle4;
}

namespace {

using LayoutResult = Result<BmpLayout, BmpDecodeError>;
using DibResult = Result<Bytes, BmpDecodeError>;

// Pairs the message from BmpDecodeMessage with a detail that carries the numbers found. The
// returned Failure converts to whichever Result type the caller returns.
Failure<BmpDecodeError> Fault(BmpDecodeError error, std::string detail) {
    return {error, BmpDecodeMessage(error), std::move(detail)};
}

// Takes unsigned values only. A negative number would turn into a huge one, so signed widths and
// heights go through std::to_string directly.
std::string Str(std::uint64_t v) {
    return std::to_string(v);
}

// One colour channel of a bit-field pixel.
struct Channel {
    // The shift brings the channel's lowest bit down to bit 0, and bits is the channel's width.
    // For mask 0x03E0 they are 5 and 5.
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // A zero mask means the channel is absent. countr_zero(0) would give 32, which is not a valid
    // shift for a 32-bit value, so the shift stays 0. The popcount equals the channel's width only
    // because ParseInfo refuses masks with gaps.
    explicit Channel(std::uint32_t m = 0)
        : mask(m), shift(m != 0 ? std::countr_zero(m) : 0), bits(std::popcount(m)) {}

    std::uint8_t Extract(std::uint32_t pixel) const {
        if (bits == 0) {
            return 0;
        }
        return dibfmt::ScaleChannel((pixel & mask) >> shift, bits);
    }
};

// With trailing zeros removed, an unbroken run of ones plus 1 is a single higher bit, so the AND
// is 0: 0xF & 0x10. A gap leaves a bit behind: 5 & 6 is 4. The 64-bit type keeps 0xFFFFFFFF + 1
// from wrapping. A zero mask passes, which an absent alpha channel needs.
bool Contiguous(std::uint32_t mask) {
    if (mask == 0) {
        return true;
    }
    const std::uint64_t shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;
}

// Everything the header says, the layout plus what decoding needs.
struct Info {
    BmpLayout layout;
    std::int32_t xPels = 0;
    std::int32_t yPels = 0;
    std::uint64_t declaredEntries = 0; // colour-table entries the file declares
    std::uint32_t usableEntries = 0;   // of those, the ones a pixel can name
    bool masked = false;               // pixels go through the channel masks
    Channel red, green, blue, alpha;
    // Bits per pixel of the result. It differs from the file's count for 2-bit pixels, which
    // become 4-bit, and for masked 16-bit pixels, which become 24- or 32-bit.
    std::uint16_t outBits = 0;
    std::uint64_t inRowBytes = 0;
    std::uint64_t outRowBytes = 0;
    std::uint64_t outSize = 0;
};

// Rows are padded to whole 32-bit words. Three pixels of 24 bits are 72 bits: (72 + 31) / 32 is 3
// words, so 12 bytes. The 64-bit arithmetic holds the product for any 32-bit width.
std::uint64_t RowBytes(std::uint64_t width, std::uint64_t bits) {
    return (width * bits + 31) / 32 * 4;
}

// Later code relies on these pairs: run-length data is 8 or 4 bits, and masked pixels are 2 or 4
// whole bytes. An unlisted compression value is refused here too.
bool ValidBitCount(std::uint32_t compression, std::uint16_t bits) {
    switch (compression) {
    case kRgb:
        return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 ||
               bits == 32;
    case kRle8:
        return bits == 8;
    case kRle4:
        return bits == 4;
    case kBitFields:
    case kAlphaBitFields:
        return bits == 16 || bits == 32;
    default:
        return false;
    }
}

// Sees only the header and any masks behind it. Whether the colour table and the rows are really
// there is left to the callers, which compare their data with the sizes worked out here.
Result<Info, BmpDecodeError> ParseInfo(ByteView info, const BmpDecodeLimits& limits) {
    const auto size = LoadU32(info, dibfmt::kSize);
    if (!size) {
        return Fault(BmpDecodeError::InfoHeaderShort,
                     "expected a 4-byte header size, found " + Str(info.size()) + " bytes");
    }
    const std::uint32_t hs = *size;
    // Sizes 16 to 64 overlap the Windows headers of 40, 52 and 56 bytes, so those three are taken
    // out: 48 and 64 are OS/2, 52 is not. Testing this before the length lets a short OS/2 header
    // be reported as what it is.
    if (hs == kCoreHeaderSize ||
        (hs >= kOs2MinHeaderSize && hs <= kOs2MaxHeaderSize && hs != kInfoHeaderSize &&
         hs != kV2HeaderSize && hs != kV3HeaderSize)) {
        return Fault(BmpDecodeError::Os2Header, "OS/2 info header of " + Str(hs) + " bytes");
    }
    if (hs != kInfoHeaderSize && hs != kV2HeaderSize && hs != kV3HeaderSize &&
        hs != kV4HeaderSize && hs != kV5HeaderSize) {
        return Fault(BmpDecodeError::UnknownHeader,
                     "expected an info header of 40, 52, 56, 108 or 124 bytes, found " + Str(hs));
    }
    // The header fields below are loaded and dereferenced without a test of their own, so this
    // check has to come first. The mask fields inside a longer header depend on it as well.
    if (info.size() < hs) {
        return Fault(BmpDecodeError::InfoHeaderShort,
                     "expected " + Str(hs) + " header bytes, found " + Str(info.size()));
    }

    Info out;
    BmpLayout& l = out.layout;
    l.headerSize = hs;
    l.width = *LoadI32(info, dibfmt::kWidth);
    const std::int32_t height = *LoadI32(info, dibfmt::kHeight);
    const std::uint16_t planes = *LoadU16(info, dibfmt::kPlanes);
    l.bitCount = *LoadU16(info, dibfmt::kBitCount);
    l.compression = *LoadU32(info, dibfmt::kCompression);
    out.xPels = *LoadI32(info, dibfmt::kXPelsPerMeter);
    out.yPels = *LoadI32(info, dibfmt::kYPelsPerMeter);
    const std::uint32_t coloursUsed = *LoadU32(info, dibfmt::kColoursUsed);

    // What the data is comes before whether its other fields make sense: a JPEG or PNG
    // bitmap has bit count 0.
    if (l.compression == kJpeg) {
        return Fault(BmpDecodeError::EmbeddedJpeg, "the pixel data is a JPEG stream");
    }
    if (l.compression == kPng) {
        return Fault(BmpDecodeError::EmbeddedPng, "the pixel data is a PNG stream");
    }
    if (l.width <= 0 || height == 0 || planes != 1) {
        return Fault(BmpDecodeError::BadHeader,
                     "expected width above 0, height not 0 and 1 plane, found " +
                         std::to_string(l.width) + " x " + std::to_string(height) + ", " +
                         Str(planes) + " planes");
    }
    if (!ValidBitCount(l.compression, l.bitCount)) {
        return Fault(BmpDecodeError::BadHeader, "compression " + Str(l.compression) + " with " +
                                                    Str(l.bitCount) + " bits per pixel");
    }
    l.topDown = height < 0;
    // The height is widened before it is negated, since -2147483648 has no positive counterpart in
    // 32 bits. It gives 2147483648 rows, which the limit check then judges.
    const std::uint64_t rows = l.topDown ? static_cast<std::uint64_t>(-std::int64_t{height})
                                         : static_cast<std::uint64_t>(height);
    if (l.topDown && l.RunLength()) {
        return Fault(BmpDecodeError::BadHeader, "run-length rows cannot be top-down");
    }
    // Comes before the row count is narrowed to 32 bits and before any size is computed from it.
    if (l.width > limits.maxWidth || rows > static_cast<std::uint64_t>(limits.maxHeight)) {
        return Fault(BmpDecodeError::TooLarge, std::to_string(l.width) + " x " + Str(rows) +
                                                   " is beyond " + std::to_string(limits.maxWidth) +
                                                   " x " + std::to_string(limits.maxHeight));
    }
    l.rows = static_cast<std::uint32_t>(rows);

    // Masks: after a 40-byte header (three, or four for the alpha variant), or inside a
    // longer one. Without bit fields the pixel layouts are fixed.
    l.tableOffset = hs;
    const bool bitFields = l.compression == kBitFields || l.compression == kAlphaBitFields;
    if (bitFields) {
        // Order is red, green, blue, alpha. The alpha entry stays 0, meaning no alpha channel, for
        // three masks after a 40-byte header and for a 52-byte header.
        std::uint32_t masks[4] = {0, 0, 0, 0};
        if (hs == kInfoHeaderSize) {
            const std::size_t count = l.compression == kAlphaBitFields ? 4 : 3;
            for (std::size_t i = 0; i < count; ++i) {
                const auto m = LoadU32(info, hs + 4 * i);
                if (!m) {
                    return Fault(BmpDecodeError::InfoHeaderShort,
                                 "expected " + Str(count) + " colour masks after the header");
                }
                masks[i] = *m;
            }
            // Masks behind a 40-byte header push the colour table back: three put it at offset 52,
            // four at 56. Longer headers hold the masks inside, so their table follows the header
            // directly.
            l.tableOffset = static_cast<std::uint32_t>(hs + 4 * count);
        } else {
            masks[0] = *LoadU32(info, kRedMask);
            masks[1] = *LoadU32(info, kGreenMask);
            masks[2] = *LoadU32(info, kBlueMask);
            masks[3] = hs >= kV3HeaderSize ? *LoadU32(info, kAlphaMask) : 0;
        }
        // The bits a pixel has: a mask for 16-bit pixels may not reach above bit 15.
        const std::uint32_t room = l.bitCount == 16 ? 0xFFFFu : 0xFFFFFFFFu;
        bool ok = masks[0] != 0 && masks[1] != 0 && masks[2] != 0;
        // Each mask is compared with those before it, so every pair is checked once. F800, 07E0,
        // 001F and 0 pass at 16 bits; 07E0 beside 003F fails, because both hold bit 5.
        for (int i = 0; i < 4 && ok; ++i) {
            ok = Contiguous(masks[i]) && (masks[i] & ~room) == 0;
            for (int j = 0; j < i && ok; ++j) {
                ok = (masks[i] & masks[j]) == 0;
            }
        }
        if (!ok) {
            char text[96];
            std::snprintf(text, sizeof text, "masks %08X %08X %08X %08X at %u bits", masks[0],
                          masks[1], masks[2], masks[3], unsigned{l.bitCount});
            return Fault(BmpDecodeError::BadMasks,
                         std::string(text) + ": expected contiguous, disjoint colour masks");
        }
        out.red = Channel(masks[0]);
        out.green = Channel(masks[1]);
        out.blue = Channel(masks[2]);
        out.alpha = Channel(masks[3]);
        // These masks describe the layout an uncompressed 16-bit bitmap has anyway, so such rows
        // can be copied as they are. All other bit-field pixels go through MaskedRow.
        const bool default555 = l.bitCount == 16 && masks[0] == kRed555 && masks[1] == kGreen555 &&
                                masks[2] == kBlue555 && masks[3] == 0;
        out.masked = !default555;
    }

    // Colour table as declared: every entry lies in the file, even those beyond what a
    // pixel can name; the rows of a file with bits offset 0 follow all of them.
    const bool indexed = l.bitCount <= 8;
    const std::uint32_t addressable = indexed ? (1u << l.bitCount) : 0;
    // A count of 0 means a full table, 256 entries at 8 bits. Above 8 bits it means none, but a
    // count given there still takes up room in the file.
    out.declaredEntries = coloursUsed != 0 ? coloursUsed : addressable;
    l.tableBytes = out.declaredEntries * 4;
    // Only these entries are copied. An 8-bit file declaring 300 has 1200 table bytes but 256
    // usable entries; a 24-bit file declaring 216 has 864 bytes to skip and none to copy.
    out.usableEntries =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(out.declaredEntries, addressable));

    if (indexed) {
        // Two-bit pixels are widened to 4 bits, so the result has a 16-entry table, of which the
        // file can fill at most four.
        out.outBits = l.bitCount == 2 ? 4 : l.bitCount;
    } else if (out.masked && l.bitCount == 16) {
        out.outBits = out.alpha.bits != 0 ? 32 : 24;
    } else {
        out.outBits = l.bitCount;
    }
    out.inRowBytes = RowBytes(static_cast<std::uint64_t>(l.width), l.bitCount);
    out.outRowBytes = RowBytes(static_cast<std::uint64_t>(l.width), out.outBits);
    const std::uint64_t outEntries = out.outBits <= 8 ? (1u << out.outBits) : 0;
    // Header, full table, then rows. A 24-bit picture of 2 x 2 has rows of 8 bytes and needs 40 +
    // 0 + 16 = 56 bytes. The limit is applied to this figure before anything is allocated.
    out.outSize = kInfoHeaderSize + 4 * outEntries + out.outRowBytes * rows;
    if (out.outSize > limits.maxBytes) {
        return Fault(BmpDecodeError::TooLarge, "the decoded bitmap needs " + Str(out.outSize) +
                                                   " bytes, more than " + Str(limits.maxBytes));
    }
    // The length of run-length data can't be known from the header, so 0 stands for "not known"
    // and the decoder checks the stream itself.
    l.pixelBytes = l.RunLength() ? 0 : out.inRowBytes * rows;
    return out;
}

// Index of pixel x of a packed row of 1, 2, 4 or 8 bits, first pixel in the high bits.
std::uint32_t IndexAt(const std::uint8_t* row, std::uint64_t x, int bits) {
    const std::uint64_t bit = x * static_cast<std::uint64_t>(bits);
    // The first pixel sits in the highest bits. For pixel 5 at 2 bits, bit is 10, so byte 1 is
    // shifted right by 8 - 2 - 2 = 4.
    const int shift = 8 - bits - static_cast<int>(bit % 8);
    return (row[bit / 8] >> shift) & ((1u << bits) - 1);
}

// Writes one bitmap into a buffer it does not own. The Info and the buffer must outlive it, and
// the buffer must not be resized meanwhile, since rows_ points into it.
class Decoder {
public:
    // The buffer must already be outSize bytes, all zero, and the table must hold at least
    // usableEntries entries. The zeros matter later: unset header fields, missing colours, skipped
    // pixels and half-filled bytes all start from them.
    Decoder(const Info& info, ByteView table, Bytes& out)
        : info_(info), l_(info.layout), out_(out),
          rows_(out.data() + kInfoHeaderSize + 4 * OutEntries()) {
        DibHeaderFields();
        // Entries the file has are copied; the rest of a full table stays black.
        std::memcpy(out_.data() + kInfoHeaderSize, table.data(),
                    std::size_t{info_.usableEntries} * 4);
    }

    // Success always carries true; only the error side tells anything. For plain rows the caller
    // must have checked that the data holds pixelBytes bytes.
    Result<bool, BmpDecodeError> Run(ByteView pixels) {
        if (l_.RunLength()) {
            return RunLength(pixels);
        }
        for (std::uint64_t i = 0; i < l_.rows; ++i) {
            // The file's i-th row is the picture's i-th from the bottom, or from the top.
            const std::uint64_t row = l_.topDown ? l_.rows - 1 - i : i;
            const std::uint8_t* src = pixels.data() + i * info_.inRowBytes;
            std::uint8_t* dst = rows_ + row * info_.outRowBytes;
            if (l_.bitCount == 2) {
                ExpandTwoBitRow(src, dst);
            } else if (info_.masked) {
                MaskedRow(src, dst);
            } else {
                // Here the output bit count equals the file's, so both row sizes are the same and
                // the padding is copied along.
                std::memcpy(dst, src, static_cast<std::size_t>(info_.inRowBytes));
                if (l_.bitCount == 32) {
                    MakeOpaque(dst);
                }
            }
        }
        return true;
    }

private:
    std::uint64_t OutEntries() const { return info_.outBits <= 8 ? (1u << info_.outBits) : 0; }

    // Fields not stored here keep the buffer's zeros. A colours-used value of 0 then says the
    // table is full, which matches the entries reserved for it.
    void DibHeaderFields() {
        const std::span<std::uint8_t> h(out_.data(), kInfoHeaderSize);
        StoreU32(h, dibfmt::kSize, kInfoHeaderSize);
        StoreI32(h, dibfmt::kWidth, l_.width);
        // A positive height marks the rows as bottom-up, the order Run writes them in even when
        // the file was top-down.
        StoreI32(h, dibfmt::kHeight, static_cast<std::int32_t>(l_.rows));
        StoreU16(h, dibfmt::kPlanes, 1);
        StoreU16(h, dibfmt::kBitCount, info_.outBits);
        StoreU32(h, dibfmt::kCompression, dibfmt::kCompressionRgb);
        StoreI32(h, dibfmt::kXPelsPerMeter, info_.xPels);
        StoreI32(h, dibfmt::kYPelsPerMeter, info_.yPels);
    }

    // Source byte 0x1B holds indexes 0, 1, 2, 3 and becomes 0x01 0x23. The OR needs a destination
    // that starts at zero.
    void ExpandTwoBitRow(const std::uint8_t* src, std::uint8_t* dst) const {
        for (std::uint64_t x = 0; x < static_cast<std::uint64_t>(l_.width); ++x) {
            const auto index = static_cast<std::uint8_t>(IndexAt(src, x, 2));
            dst[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
        }
    }

    // The fourth byte of a pixel without an alpha mask is padding, whatever a writer
    // left in it: the system draws such a bitmap opaque, and so do we.
    static constexpr std::uint8_t kOpaque = 0xFF;

    void MakeOpaque(std::uint8_t* row) const {
        for (std::size_t x = 0; x < static_cast<std::size_t>(l_.width); ++x) {
            row[4 * x + 3] = kOpaque;
        }
    }

    // Rebuilds each little-endian pixel and writes blue, green, red, the byte order of a 24- or
    // 32-bit bitmap. A 16-bit pixel without alpha yields 3 bytes, all others 4.
    void MaskedRow(const std::uint8_t* src, std::uint8_t* dst) const {
        const std::size_t inBytes = l_.bitCount / 8u;
        const std::size_t outBytes = info_.outBits / 8u;
        for (std::size_t x = 0; x < static_cast<std::size_t>(l_.width); ++x) {
            const std::uint8_t* p = src + x * inBytes;
            const std::uint32_t pixel =
                inBytes == 2 ? std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8
                             : std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                   std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
            std::uint8_t* q = dst + x * outBytes;
            q[0] = info_.blue.Extract(pixel);
            q[1] = info_.green.Extract(pixel);
            q[2] = info_.red.Extract(pixel);
            if (outBytes == 4) {
                q[3] = info_.alpha.bits != 0 ? info_.alpha.Extract(pixel) : kOpaque;
            }
        }
    }

    Result<bool, BmpDecodeError> Damaged(const std::string& what, std::uint64_t at) const {
        return Fault(BmpDecodeError::DamagedRle, what + " at byte " + Str(at) + " of the stream");
    }

    // Does no bounds check; RunLength tests a whole run before drawing it. At 4 bits the halves
    // are ORed in, which works because the position only moves forward, so no pixel is drawn
    // twice.
    void Put(std::uint64_t x, std::uint64_t y, std::uint8_t index) {
        std::uint8_t* row = rows_ + y * info_.outRowBytes;
        if (l_.bitCount == 8) {
            row[x] = index;
        } else {
            row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
        }
    }

    // Rows run bottom-up; a run may not cross the end of its row, nothing may be drawn
    // above the last row, and the stream must reach either the end-of-bitmap escape or
    // the end of the last row.
    Result<bool, BmpDecodeError> RunLength(ByteView s) {
        const bool rle8 = l_.bitCount == 8;
        const auto width = static_cast<std::uint64_t>(l_.width);
        const std::uint64_t rows = l_.rows;
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::size_t p = 0;
        for (;;) {
            // p never passes the end, since each advance is checked first, so the subtraction
            // can't wrap. A single leftover byte counts as the end of the stream.
            if (s.size() - p < 2) {
                if (y >= rows) {
                    return true;
                }
                return Damaged("the stream ends in row " + Str(y) + " of " + Str(rows), p);
            }
            const std::uint8_t count = s[p];
            const std::uint8_t value = s[p + 1];
            const std::size_t at = p;
            p += 2;
            if (count != 0) {
                // y may equal rows after the last end of line; that position is legal, but drawing
                // there is not.
                if (y >= rows || x + count > width) {
                    return Damaged("a run of " + Str(count) + " at (" + Str(x) + ", " + Str(y) +
                                       ") leaves the image",
                                   at);
                }
                for (std::uint32_t i = 0; i < count; ++i) {
                    // In 4-bit data one byte holds two indexes that alternate: count 5 with value
                    // 0x3A draws 3, A, 3, A, 3.
                    const auto index = static_cast<std::uint8_t>(
                        rle8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F));
                    Put(x++, y, index);
                }
                continue;
            }
            switch (value) {
            case kRleEndOfLine:
                x = 0;
                // Reaching y == rows is accepted, so a stream may close its last row and still
                // send the end-of-bitmap escape. One more end of line is an error.
                if (++y > rows) {
                    return Damaged("an end of line above the last row", at);
                }
                continue;
            case kRleEndOfBitmap:
                return true;
            case kRleDelta: {
                if (s.size() - p < 2) {
                    return Damaged("a delta without its offsets", at);
                }
                // Moves right and up without drawing; the skipped pixels keep index 0. x may stop
                // exactly at width, where an end of line can still follow.
                x += s[p];
                y += s[p + 1];
                p += 2;
                if (x > width || y > rows) {
                    return Damaged("a delta to (" + Str(x) + ", " + Str(y) + ") leaves the image",
                                   at);
                }
                continue;
            }
            default: {
                // An absolute run of `value` pixels, padded to a whole 16-bit word.
                const std::size_t bytes = rle8 ? value : (value + 1u) / 2u;
                const std::size_t padded = bytes + (bytes % 2);
                if (s.size() - p < padded) {
                    return Damaged("an absolute run of " + Str(value) + " pixels is cut off", at);
                }
                if (y >= rows || x + value > width) {
                    return Damaged("an absolute run of " + Str(value) + " at (" + Str(x) + ", " +
                                       Str(y) + ") leaves the image",
                                   at);
                }
                for (std::size_t i = 0; i < value; ++i) {
                    const std::uint8_t byte = s[p + (rle8 ? i : i / 2)];
                    const auto index = static_cast<std::uint8_t>(
                        rle8 ? byte : (i % 2 == 0 ? byte >> 4 : byte & 0x0F));
                    Put(x++, y, index);
                }
                p += padded;
                continue;
            }
            }
        }
    }

    const Info& info_;
    const BmpLayout& l_;
    Bytes& out_;
    // Has to stay declared after info_: members are initialised in this order, and OutEntries()
    // reads info_ to find where the rows begin.
    std::uint8_t* rows_;
};

} // namespace

// Needs only the header and masks, so a caller can learn how much table and pixel data to supply
// before it has them.
LayoutResult ParseBmpLayout(ByteView info, const BmpDecodeLimits& limits) {
    auto parsed = ParseInfo(info, limits);
    if (!parsed) {
        return parsed.error();
    }
    return parsed.value().layout;
}

DibResult DecodeBmpPixels(ByteView info, ByteView pixels, const BmpDecodeLimits& limits) {
    auto parsed = ParseInfo(info, limits);
    if (!parsed) {
        return parsed.error();
    }
    const Info& i = parsed.value();
    const BmpLayout& l = i.layout;
    // The Decoder's constructor copies the table unchecked, so a short one has to be turned away
    // here.
    if (info.size() < l.InfoBytes()) {
        return Fault(BmpDecodeError::ColourTableShort,
                     "expected " + Str(l.tableBytes) + " colour-table bytes at " +
                         Str(l.tableOffset) + ", found " +
                         Str(info.size() - std::min<std::size_t>(info.size(), l.tableOffset)));
    }
    if (!l.RunLength() && pixels.size() < l.pixelBytes) {
        return Fault(BmpDecodeError::PixelsShort, "expected " + Str(l.pixelBytes) +
                                                      " bytes of rows, found " +
                                                      Str(pixels.size()));
    }
    Bytes out;
    // A size within the limits can still be more than the system will give; that is reported as
    // too large instead of letting the exception out.
    try {
        out.assign(static_cast<std::size_t>(i.outSize), 0);
    } catch (const std::bad_alloc&) {
        return Fault(BmpDecodeError::TooLarge, "no memory for " + Str(i.outSize) + " bytes");
    }
    Decoder decoder(i, info.subspan(l.tableOffset), out);
    auto run = decoder.Run(pixels);
    if (!run) {
        // A damaged stream gives up the whole picture: the rows drawn so far are dropped with the
        // buffer.
        return run.error();
    }
    return out;
}

DibResult DecodeBmpFile(ByteView file, const BmpDecodeLimits& limits) {
    if (file.size() < bmpfmt::kFileHeaderSize) {
        return Fault(BmpDecodeError::FileHeaderShort,
                     "expected a 14-byte file header, found " + Str(file.size()) + " bytes");
    }
    // The size check above covers all 14 bytes, so these loads can be dereferenced. The file size
    // field is not looked at.
    if (*LoadU16(file, bmpfmt::kType) != bmpfmt::kTypeBM ||
        *LoadU16(file, bmpfmt::kReserved1) != 0 || *LoadU16(file, bmpfmt::kReserved2) != 0) {
        return Fault(BmpDecodeError::NotABitmap, "expected BM and reserved fields 0");
    }
    const std::uint32_t bitsOffset = *LoadU32(file, bmpfmt::kBitsOffset);
    const ByteView info = file.subspan(bmpfmt::kFileHeaderSize);
    auto layout = ParseBmpLayout(info, limits);
    if (!layout) {
        return layout.error();
    }
    const std::uint64_t infoBytes = layout.value().InfoBytes();
    // Keeps first() below within the data, as asking a span for more than it holds is undefined.
    if (infoBytes > info.size()) {
        return Fault(BmpDecodeError::ColourTableShort,
                     "header and colour table need " + Str(infoBytes) + " bytes, " +
                         Str(info.size()) + " follow the file header");
    }
    // An offset of 0 means the rows directly follow the colour table: with 1064 info bytes they
    // start at 1078. Any other offset is taken as given, so a gap after the table is allowed.
    const std::uint64_t rowsAt = bitsOffset != 0 ? bitsOffset : bmpfmt::kFileHeaderSize + infoBytes;
    // An offset equal to the file size passes and gives an empty view, which DecodeBmpPixels then
    // reports as short rows or an unfinished stream.
    if (rowsAt > file.size()) {
        return Fault(BmpDecodeError::PixelsShort, "rows at " + Str(rowsAt) +
                                                      " lie past the end of a " + Str(file.size()) +
                                                      "-byte file");
    }
    return DecodeBmpPixels(info.first(static_cast<std::size_t>(infoBytes)),
                           file.subspan(static_cast<std::size_t>(rowsAt)), limits);
}

} // namespace carvel
