/*
 * Builds icon blocks, bitmaps and icon files as little-endian bytes, loads test data, and opens an
 * icon source in a chosen way. IconBlock and PackedDib both write a header with HeaderBytes, then
 * the colour table, then rows from PackRows. Their results can go on to IcoFile or BmpFile, which
 * put a directory or file header in front. IcoFile reads each block's size back out of its first
 * bytes, so a block must begin with a 40-byte header or be a PNG. Nothing is kept between calls.
 */
#include "carvel/testing/format_support.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace carvel::test {

namespace {
// Keeps the low 16 bits and drops the rest without notice, so a count above 65535 would wrap.
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    for (int s = 0; s < 32; s += 8) {
        b.push_back(static_cast<std::uint8_t>(v >> s));
    }
}
} // namespace

// A file that cannot be opened fails the test but does not stop it, and the caller gets empty
// bytes. The fatal ASSERT macros cannot be used in a function that returns a value.
Bytes LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const char* NameOf(Opening opening) {
    switch (opening) {
    case Opening::Dialog:
        return "dialog";
    case Opening::Extraction:
        return "extraction";
    case Opening::Listing:
        return "listing";
    }
    return "?";
}

IconSource::OpenResult OpenSource(Opening opening, const std::string& path, IMessageSink& messages,
                                  IPngDecoder* png) {
    switch (opening) {
    case Opening::Extraction:
        return IconSource::OpenForExtraction(path, messages, png);
    case Opening::Listing:
        return IconSource::OpenForListing(path, messages, png);
    // Dialog leaves the switch for the return at the end, which also gives a result for a value
    // outside the enumeration.
    case Opening::Dialog:
        break;
    }
    return IconSource::OpenForDialog(path, nullptr, messages, png);
}

std::string DataPath(const std::string& name) {
    return std::string(CARVEL_FORMATS_TEST_DATA) + "/" + name;
}

// Writing field by field keeps the layout free of the compiler's padding and the host's byte
// order. Negative values keep their two's complement bits: a height of -16 is written as
// 0xFFFFFFF0.
Bytes HeaderBytes(const InfoHeader& h) {
    Bytes b;
    Put32(b, h.size);
    Put32(b, static_cast<std::uint32_t>(h.width));
    Put32(b, static_cast<std::uint32_t>(h.height));
    Put16(b, h.planes);
    Put16(b, h.bitCount);
    Put32(b, h.compression);
    Put32(b, h.imageSize);
    Put32(b, static_cast<std::uint32_t>(h.xPels));
    Put32(b, static_cast<std::uint32_t>(h.yPels));
    Put32(b, h.coloursUsed);
    Put32(b, h.coloursImportant);
    return b;
}

Bytes PackRows(int width, int height, int bits, const PixelFn& pixel) {
    // Rounds the row's bits up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, and 103 /
    // 32 * 4 gives 12 bytes.
    const std::size_t stride = static_cast<std::size_t>((width * bits + 31) / 32 * 4);
    // The zero fill matters: the 1-bit and 4-bit cases OR into these bytes, and the padding is not
    // written again.
    Bytes rows(stride * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        // Row 0 of the picture goes last in the buffer, as bottom-up bitmaps have it.
        std::uint8_t* row = rows.data() + stride * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = pixel ? pixel(x, y) : 0;
            const auto ux = static_cast<std::size_t>(x);
            switch (bits) {
            case 1:
                // The leftmost pixel takes the highest bit: x = 9 lands in byte 1, bit 6.
                row[ux / 8] = static_cast<std::uint8_t>(row[ux / 8] | ((v & 1) << (7 - ux % 8)));
                break;
            case 4:
                // An even x takes the high half of the byte, an odd x the low half.
                row[ux / 2] =
                    static_cast<std::uint8_t>(row[ux / 2] | ((v & 15) << (ux % 2 ? 0 : 4)));
                break;
            case 8:
                row[ux] = static_cast<std::uint8_t>(v);
                break;
            case 16:
                row[2 * ux] = static_cast<std::uint8_t>(v);
                row[2 * ux + 1] = static_cast<std::uint8_t>(v >> 8);
                break;
            case 24:
                row[3 * ux] = static_cast<std::uint8_t>(v);
                row[3 * ux + 1] = static_cast<std::uint8_t>(v >> 8);
                row[3 * ux + 2] = static_cast<std::uint8_t>(v >> 16);
                break;
            case 32:
                row[4 * ux] = static_cast<std::uint8_t>(v);
                row[4 * ux + 1] = static_cast<std::uint8_t>(v >> 8);
                row[4 * ux + 2] = static_cast<std::uint8_t>(v >> 16);
                row[4 * ux + 3] = static_cast<std::uint8_t>(v >> 24);
                break;
            default:
                break;
            }
        }
    }
    return rows;
}

namespace {
// The callers leave coloursUsed at 0, which in a DIB means a full table for depths up to 8 bits. A
// 4-bit image therefore needs 16 entries here, or a reader looks for the rows in the wrong place.
void AppendTable(Bytes& b, const std::vector<Bgra>& table) {
    for (const auto& e : table) {
        b.push_back(e.b);
        b.push_back(e.g);
        b.push_back(e.r);
        b.push_back(e.a);
    }
}
} // namespace

Bytes IconBlock(int width, int height, int bits, const std::vector<Bgra>& table,
                const PixelFn& pixel, const MaskFn& mask) {
    InfoHeader h;
    h.width = width;
    // The header's height covers the colour rows and the mask rows together. A 16 by 16 image of 4
    // bits with 16 colours comes to 40 + 64 + 128 + 64 = 296 bytes.
    h.height = 2 * height;
    h.bitCount = static_cast<std::uint16_t>(bits);
    Bytes b = HeaderBytes(h);
    AppendTable(b, table);
    const Bytes colour = PackRows(width, height, bits, pixel);
    b.insert(b.end(), colour.begin(), colour.end());
    // The mask is tested before it is called because calling an empty std::function throws;
    // without one, all mask bits are 0, which is opaque.
    const Bytes maskRows =
        PackRows(width, height, 1, [&](int x, int y) { return mask && mask(x, y) ? 1u : 0u; });
    b.insert(b.end(), maskRows.begin(), maskRows.end());
    return b;
}

Bytes PackedDib(int width, int height, int bits, const std::vector<Bgra>& table,
                const PixelFn& pixel) {
    InfoHeader h;
    h.width = width;
    h.height = height;
    h.bitCount = static_cast<std::uint16_t>(bits);
    Bytes b = HeaderBytes(h);
    AppendTable(b, table);
    const Bytes rows = PackRows(width, height, bits, pixel);
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

Bytes IcoFile(const std::vector<Bytes>& blocks) {
    Bytes b;
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, static_cast<std::uint32_t>(blocks.size()));
    // The first block follows the 6-byte header and one 16-byte entry per block, so with two
    // blocks it starts at 38.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * blocks.size());
    for (const auto& block : blocks) {
        const bool png = block.size() >= 4 && block[0] == 0x89 && block[1] == 'P';
        // PNG stores its width big-endian in bytes 16 to 19. The low two are enough for sizes up
        // to 65535.
        const std::uint32_t w = png ? (std::uint32_t{block[18]} << 8 | block[19]) : U32At(block, 4);
        const std::uint32_t h =
            png ? (std::uint32_t{block[22]} << 8 | block[23]) : U32At(block, 8) / 2;
        const std::uint16_t bits = png ? 32 : U16At(block, 14);
        // A width of 256 becomes 0 in this byte, which is how an .ICO states 256.
        b.push_back(static_cast<std::uint8_t>(w));
        b.push_back(static_cast<std::uint8_t>(h));
        // 4 bits give 16 colours. From 8 bits on the count does not fit in a byte and is written
        // as 0.
        b.push_back(static_cast<std::uint8_t>(bits < 8 ? 1u << bits : 0u));
        b.push_back(0);
        Put16(b, 1);
        Put16(b, bits);
        Put32(b, static_cast<std::uint32_t>(block.size()));
        Put32(b, offset);
        // The running offset holds only because the loop below writes the blocks in this same
        // order with no gaps.
        offset += static_cast<std::uint32_t>(block.size());
    }
    for (const auto& block : blocks) {
        b.insert(b.end(), block.begin(), block.end());
    }
    return b;
}

Bytes BmpFile(ByteView packedDib, std::uint32_t tableBytes) {
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, static_cast<std::uint32_t>(14 + packedDib.size()));
    Put16(b, 0);
    Put16(b, 0);
    // tableBytes counts bytes, not entries, and must match the table in the DIB: 16 colours are 64
    // bytes, which puts the pixels at 118.
    Put32(b, 14 + 40 + tableBytes);
    b.insert(b.end(), packedDib.begin(), packedDib.end());
    return b;
}

// Blue alone keeps the entries apart, up to 256 of them. Red wraps: entry 37 has 259 - 256 = 3.
std::vector<Bgra> DistinctTable(int n) {
    std::vector<Bgra> t;
    for (int i = 0; i < n; ++i) {
        t.push_back(Bgra{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                         static_cast<std::uint8_t>(7 * i), 0});
    }
    return t;
}

Bytes FakePng(std::uint32_t width, std::uint32_t height) {
    Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t v : {width, height}) {
        // PNG numbers are big-endian, so the highest byte goes first, unlike in Put32.
        for (int s = 24; s >= 0; s -= 8) {
            b.push_back(static_cast<std::uint8_t>(v >> s));
        }
    }
    // depth 8, RGBA, compression, filter, interlace, a made-up CRC and a tail. Bytes 20
    // to 23 (the height) are where a DIB keeps its image size: no writer may zero them.
    b.insert(b.end(), {8, 6, 0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF, 'T', 'A', 'I', 'L'});
    return b;
}

// Neither this nor U32At checks the length; the caller must make sure the bytes read are there.
std::uint16_t U16At(ByteView b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t U32At(ByteView b, std::size_t at) {
    // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more does not
    // run into the sign bit of an int.
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}
std::int32_t I32At(ByteView b, std::size_t at) {
    return static_cast<std::int32_t>(U32At(b, at));
}

} // namespace carvel::test
