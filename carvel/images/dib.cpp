#include "carvel/images/dib.h"

#include "carvel/images/dib_constants.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace carvel {

using namespace dibfmt;

namespace {

// a + b and a * b when they fit in size_t, nothing otherwise.
std::optional<std::size_t> CheckedAdd(std::size_t a, std::size_t b) {
    if (a > std::numeric_limits<std::size_t>::max() - b) {
        return std::nullopt;
    }
    return a + b;
}
std::optional<std::size_t> CheckedMul(std::size_t a, std::size_t b) {
    if (a != 0 && b > std::numeric_limits<std::size_t>::max() / a) {
        return std::nullopt;
    }
    return a * b;
}

} // namespace

std::optional<DibHeader> ParseDibHeader(ByteView block) {
    const auto r = RecordAt<kInfoHeaderSize>(block, 0);
    if (!r) {
        return std::nullopt;
    }
    DibHeader h;
    h.size = FieldU32<kSize>(*r);
    h.width = FieldI32<kWidth>(*r);
    h.height = FieldI32<kHeight>(*r);
    h.planes = FieldU16<kPlanes>(*r);
    h.bitCount = FieldU16<kBitCount>(*r);
    h.compression = FieldU32<kCompression>(*r);
    h.imageSize = FieldU32<kImageSize>(*r);
    h.xPelsPerMeter = FieldI32<kXPelsPerMeter>(*r);
    h.yPelsPerMeter = FieldI32<kYPelsPerMeter>(*r);
    h.coloursUsed = FieldU32<kColoursUsed>(*r);
    h.coloursImportant = FieldU32<kColoursImportant>(*r);
    return h;
}

void WriteDibHeader(std::span<std::uint8_t> out, const DibHeader& h) {
    StoreU32(out, kSize, h.size);
    StoreI32(out, kWidth, h.width);
    StoreI32(out, kHeight, h.height);
    StoreU16(out, kPlanes, h.planes);
    StoreU16(out, kBitCount, h.bitCount);
    StoreU32(out, kCompression, h.compression);
    StoreU32(out, kImageSize, h.imageSize);
    StoreI32(out, kXPelsPerMeter, h.xPelsPerMeter);
    StoreI32(out, kYPelsPerMeter, h.yPelsPerMeter);
    StoreU32(out, kColoursUsed, h.coloursUsed);
    StoreU32(out, kColoursImportant, h.coloursImportant);
}

std::uint32_t DibColorCount(const DibHeader& header) {
    if (header.coloursUsed != 0) {
        return header.coloursUsed;
    }
    switch (header.bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// Four bytes per entry in 32-bit arithmetic, as the platform computes it; an absurd
// colours-used value wraps here and is caught by the callers' size checks.
std::uint32_t DibPaletteBytes(const DibHeader& header) {
    return 4u * DibColorCount(header);
}

std::uint32_t DibTableEntries(const DibHeader& header) {
    return DibPaletteBytes(header) % kPaletteModulo / 4;
}

std::uint32_t DibRowBytes(const DibHeader& header) {
    if (header.width <= 0) {
        return 0;
    }
    const std::uint64_t bits =
        static_cast<std::uint64_t>(header.width) * header.planes * header.bitCount;
    const std::uint64_t bytes = ((bits + 31) / 8) & ~std::uint64_t{3};
    if (bytes > std::numeric_limits<std::uint32_t>::max()) {
        return 0;
    }
    return static_cast<std::uint32_t>(bytes);
}

std::size_t DibBits(const DibHeader& header) {
    return static_cast<std::size_t>(header.size) + DibPaletteBytes(header) % kPaletteModulo;
}

namespace {

constexpr PaletteEntry Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return PaletteEntry{b, g, r, 0};
}

// The first ten and last ten colours the platform reserves in every system palette.
constexpr std::array<PaletteEntry, 10> kStaticLow = {
    Rgb(0, 0, 0),     Rgb(128, 0, 0),   Rgb(0, 128, 0),     Rgb(128, 128, 0),   Rgb(0, 0, 128),
    Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(192, 192, 192), Rgb(192, 220, 192), Rgb(166, 202, 240)};
constexpr std::array<PaletteEntry, 10> kStaticHigh = {
    Rgb(255, 251, 240), Rgb(160, 160, 164), Rgb(128, 128, 128), Rgb(255, 0, 0),
    Rgb(0, 255, 0),     Rgb(255, 255, 0),   Rgb(0, 0, 255),     Rgb(255, 0, 255),
    Rgb(0, 255, 255),   Rgb(255, 255, 255)};

std::array<PaletteEntry, 256> BuildHalftone() {
    std::array<PaletteEntry, 256> table{};
    std::size_t n = 0;
    for (const auto& e : kStaticLow) {
        table[n++] = e;
    }
    // The 6 x 6 x 6 colour cube, red slowest.
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                table[n++] =
                    Rgb(static_cast<std::uint8_t>(51 * r), static_cast<std::uint8_t>(51 * g),
                        static_cast<std::uint8_t>(51 * b));
            }
        }
    }
    // Twenty greys between the cube's six, evenly spaced (255 x i / 21).
    for (int i = 1; i <= 20; ++i) {
        const auto v = static_cast<std::uint8_t>(255 * i / 21);
        table[n++] = Rgb(v, v, v);
    }
    for (const auto& e : kStaticHigh) {
        table[n++] = e;
    }
    return table;
}

} // namespace

const std::array<PaletteEntry, 16>& DefaultPalette16() {
    // The sixteen colours of a 16-colour display, in the platform's order.
    static const std::array<PaletteEntry, 16> table = {
        Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0),
        Rgb(0, 0, 128),     Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(192, 192, 192),
        Rgb(128, 128, 128), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
        Rgb(0, 0, 255),     Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255)};
    return table;
}

const std::array<PaletteEntry, 256>& HalftonePalette256() {
    static const std::array<PaletteEntry, 256> table = BuildHalftone();
    return table;
}

namespace {

void PutEntry(std::span<std::uint8_t> out, std::size_t offset, const PaletteEntry& e) {
    out[offset] = e.blue;
    out[offset + 1] = e.green;
    out[offset + 2] = e.red;
    out[offset + 3] = e.reserved;
}

// Copies the source's own table into a target table of `entries` entries. Only the
// entries the source really has are taken (its colours-used may be smaller than the
// full table); the rest stay black.
void CopySourceTable(std::span<std::uint8_t> target, std::size_t at, std::size_t entries,
                     ByteView source, const DibHeader& sourceHeader) {
    const std::size_t own = std::min<std::size_t>(entries, DibTableEntries(sourceHeader));
    const std::size_t from = sourceHeader.size;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t src = from + 4 * i;
        if (i < own && src + 4 <= source.size()) {
            std::memcpy(target.data() + at + 4 * i, source.data() + src, 4);
        } else {
            PutEntry(target, at + 4 * i, PaletteEntry{0, 0, 0, 0});
        }
    }
}

} // namespace

void FillColorTable(std::span<std::uint8_t> target, const DibHeader& targetHeader, ByteView source,
                    const DibHeader& sourceHeader) {
    const std::size_t at = targetHeader.size;
    switch (targetHeader.bitCount) {
    case 1:
        // A two-colour source keeps its two colours: black and white for every 1-bit
        // target would turn a green-and-blue bitmap all white.
        if (sourceHeader.bitCount == 1) {
            CopySourceTable(target, at, 2, source, sourceHeader);
        } else {
            PutEntry(target, at, PaletteEntry{0, 0, 0, 0});
            PutEntry(target, at + 4, PaletteEntry{255, 255, 255, 0});
        }
        break;
    case 4:
        if (sourceHeader.bitCount == 4) {
            CopySourceTable(target, at, 16, source, sourceHeader);
        } else {
            for (std::size_t i = 0; i < 16; ++i) {
                PutEntry(target, at + 4 * i, DefaultPalette16()[i]);
            }
        }
        break;
    case 8:
        if (sourceHeader.bitCount == 8) {
            CopySourceTable(target, at, 256, source, sourceHeader);
        } else {
            for (std::size_t i = 0; i < 256; ++i) {
                PutEntry(target, at + 4 * i, HalftonePalette256()[i]);
            }
        }
        break;
    default:
        break;
    }
}

namespace {

struct Rgbx {
    std::uint8_t r = 0, g = 0, b = 0, x = 0; // x: the fourth byte of 32-bit pixels
    bool operator==(const Rgbx&) const = default;
};

// Reads pixels of a packed DIB whose size has been checked against its header.
class PixelReader {
public:
    PixelReader(ByteView dib, const DibHeader& h)
        : dib_(dib), h_(h), rowBytes_(DibRowBytes(h)), bits_(DibBits(h)),
          colours_(std::min<std::size_t>(DibTableEntries(h), 256)),
          rows_(static_cast<std::size_t>(h.height < 0 ? -static_cast<std::int64_t>(h.height)
                                                      : h.height)) {}

    // Index of a pixel at (x, y) counted from the top-left.
    std::uint32_t Index(std::size_t x, std::size_t y) const {
        const std::uint8_t* row = Row(y);
        switch (h_.bitCount) {
        case 1:
            return (row[x / 8] >> (7 - x % 8)) & 1u;
        case 4:
            return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xFu;
        case 8:
            return row[x];
        default:
            return 0;
        }
    }

    Rgbx Colour(std::size_t x, std::size_t y) const {
        const std::uint8_t* row = Row(y);
        switch (h_.bitCount) {
        case 1:
        case 4:
        case 8: {
            const std::uint32_t i = Index(x, y);
            if (i >= colours_) {
                return Rgbx{}; // an index past the table shows black
            }
            const std::uint8_t* e = dib_.data() + h_.size + 4 * i;
            return Rgbx{e[2], e[1], e[0], 0};
        }
        case 16: {
            const unsigned v = row[2 * x] | (static_cast<unsigned>(row[2 * x + 1]) << 8);
            return Rgbx{Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31), 0};
        }
        case 24:
            return Rgbx{row[3 * x + 2], row[3 * x + 1], row[3 * x], 0};
        case 32:
            return Rgbx{row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]};
        default:
            return Rgbx{};
        }
    }

private:
    static std::uint8_t Expand5(unsigned v) { return ScaleChannel(v, 5); }

    const std::uint8_t* Row(std::size_t y) const {
        const std::size_t r = h_.height > 0 ? rows_ - 1 - y : y; // bottom-up unless negative
        return dib_.data() + bits_ + r * rowBytes_;
    }

    ByteView dib_;
    DibHeader h_;
    std::size_t rowBytes_;
    std::size_t bits_;
    std::size_t colours_;
    std::size_t rows_;
};

// Nearest entry of an indexed target's table by squared RGB distance; the lowest
// index wins a tie. Remembers the last answer, since neighbouring pixels repeat, and
// the answers for the colours seen so far in a small table indexed by a hash of the
// colour: a photograph has far fewer colours than pixels, and scanning 256 entries per
// pixel would be the whole cost of a conversion.
class NearestColour {
public:
    NearestColour(ByteView table, std::size_t entries)
        : table_(table), entries_(entries), seen_(kSeenSlots, kEmpty), answers_(kSeenSlots, 0) {}

    std::uint32_t Find(const Rgbx& c) {
        if (haveLast_ && c.r == last_.r && c.g == last_.g && c.b == last_.b) {
            return lastIndex_;
        }
        const std::uint32_t key = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
        const std::size_t slot = ((key * 0x9E3779B1u) >> 20) & (kSeenSlots - 1);
        std::uint32_t best = 0;
        if (seen_[slot] == key) {
            best = answers_[slot];
        } else {
            best = Scan(c);
            seen_[slot] = key;
            answers_[slot] = static_cast<std::uint8_t>(best);
        }
        last_ = c;
        lastIndex_ = best;
        haveLast_ = true;
        return best;
    }

private:
    static constexpr std::size_t kSeenSlots = 4096;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu; // no colour has this key

    std::uint32_t Scan(const Rgbx& c) const {
        std::uint32_t best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (std::size_t i = 0; i < entries_; ++i) {
            const int db = int{table_[4 * i]} - c.b;
            const int dg = int{table_[4 * i + 1]} - c.g;
            const int dr = int{table_[4 * i + 2]} - c.r;
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<std::uint32_t>(i);
                if (d == 0) {
                    break;
                }
            }
        }
        return best;
    }

    ByteView table_;
    std::size_t entries_;
    std::vector<std::uint32_t> seen_; // the colour each slot answers for
    std::vector<std::uint8_t> answers_;
    Rgbx last_{};
    std::uint32_t lastIndex_ = 0;
    bool haveLast_ = false;
};

void PutPixel(std::uint8_t* row, std::size_t x, std::uint16_t bits, std::uint32_t index,
              const Rgbx& c) {
    switch (bits) {
    case 1:
        row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | ((index & 1u) << (7 - x % 8)));
        break;
    case 4:
        row[x / 2] =
            static_cast<std::uint8_t>(row[x / 2] | ((index & 0xFu) << (x % 2 == 0 ? 4 : 0)));
        break;
    case 8:
        row[x] = static_cast<std::uint8_t>(index);
        break;
    case 16: {
        const unsigned v =
            ((unsigned{c.r} >> 3) << 10) | ((unsigned{c.g} >> 3) << 5) | (unsigned{c.b} >> 3);
        row[2 * x] = static_cast<std::uint8_t>(v);
        row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        break;
    }
    case 24:
        row[3 * x] = c.b;
        row[3 * x + 1] = c.g;
        row[3 * x + 2] = c.r;
        break;
    case 32:
        row[4 * x] = c.b;
        row[4 * x + 1] = c.g;
        row[4 * x + 2] = c.r;
        row[4 * x + 3] = c.x;
        break;
    default:
        break;
    }
}

} // namespace

std::optional<std::size_t> DibRequiredSize(const DibHeader& h) {
    if (h.size < kInfoHeaderSize || h.width <= 0 || h.height == 0 || h.planes != 1 ||
        !IsSupportedBitCount(h.bitCount)) {
        return std::nullopt;
    }
    const auto rows =
        static_cast<std::size_t>(h.height < 0 ? -static_cast<std::int64_t>(h.height) : h.height);
    const std::uint32_t rowBytes = DibRowBytes(h);
    if (rowBytes == 0) {
        return std::nullopt; // a row of 4 GiB or more
    }
    const auto pixels = CheckedMul(rowBytes, rows);
    if (!pixels) {
        return std::nullopt;
    }
    return CheckedAdd(DibBits(h), *pixels);
}

std::optional<Bytes> ConvertDib(ByteView source, std::int32_t width, std::int32_t height,
                                std::uint16_t bitCount, bool stretch) {
    const auto src = ParseDibHeader(source);
    // The source is read where it lies, so its size needs no limit beyond fitting.
    if (!src || src->compression != kCompressionRgb) {
        return std::nullopt;
    }
    const auto needed = DibRequiredSize(*src);
    if (!needed || *needed > source.size()) {
        return std::nullopt;
    }
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension ||
        !IsSupportedBitCount(bitCount)) {
        return std::nullopt;
    }

    DibHeader target;
    target.size = kInfoHeaderSize;
    target.width = width;
    target.height = height;
    target.planes = 1;
    target.bitCount = bitCount;
    const std::size_t rowBytes = DibRowBytes(target);
    const std::size_t rows = static_cast<std::size_t>(height);
    Bytes result(kConvertedPrefixSize + rowBytes * rows, 0);
    WriteDibHeader(result, target);
    FillColorTable(result, target, source, *src);

    const std::size_t tableEntries = DibColorCount(target);
    const ByteView table(result.data() + target.size, 4 * tableEntries);
    // A table copied from the source keeps the source's indices as they are.
    const bool sameTable = bitCount <= 8 && src->bitCount == bitCount;
    NearestColour nearest(table, tableEntries);

    const PixelReader reader(source, *src);
    const auto srcW = static_cast<std::size_t>(src->width);
    const auto srcH = static_cast<std::size_t>(
        src->height < 0 ? -static_cast<std::int64_t>(src->height) : src->height);
    const auto dstW = static_cast<std::size_t>(width);
    const std::size_t dstH = rows;
    const bool scale = stretch && (srcW != dstW || srcH != dstH);
    const std::size_t copyW = scale ? dstW : std::min(srcW, dstW);
    const std::size_t copyH = scale ? dstH : std::min(srcH, dstH);

    std::uint8_t* bits = result.data() + DibBits(target);
    for (std::size_t y = 0; y < copyH; ++y) {
        // Each target pixel samples the source pixel under its centre.
        const std::size_t sy = scale ? (2 * y + 1) * srcH / (2 * dstH) : y;
        std::uint8_t* row = bits + (dstH - 1 - y) * rowBytes;
        for (std::size_t x = 0; x < copyW; ++x) {
            const std::size_t sx = scale ? (2 * x + 1) * srcW / (2 * dstW) : x;
            if (sameTable) {
                PutPixel(row, x, bitCount, reader.Index(sx, sy), Rgbx{});
                continue;
            }
            const Rgbx c = reader.Colour(sx, sy);
            // Only a 32-bit source carries a fourth byte worth keeping.
            const Rgbx out{c.r, c.g, c.b, src->bitCount == 32 ? c.x : std::uint8_t{0}};
            PutPixel(row, x, bitCount, bitCount <= 8 ? nearest.Find(c) : 0, out);
        }
    }
    return result;
}

} // namespace carvel
