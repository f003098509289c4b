/*
 * Checks the arithmetic that finds the parts of a packed DIB, the header parser and writer, the
 * two fixed palettes, and ConvertDib, which turns a DIB into another size and bit count. The
 * conversion tests build a source whose colours are computed from the pixel position, convert it
 * and read pixels back, so an expected value can be worked out from the coordinates. Measuring
 * comes first because the later checks rest on it: rows start after the 40-byte header and the
 * table, are padded to 4 bytes, and run bottom-up when the height is positive. Sources that are
 * short or malformed have to be refused.
 */
#include "carvel/images/dib.h"
#include "carvel/testing/format_support.h"

#include <gtest/gtest.h>

namespace carvel {
namespace {

using test::Bgra;
using test::I32At;
using test::U16At;
using test::U32At;

// The height is fixed at 1, as the measuring tests vary only the width, the bit count and the
// number of colours.
DibHeader Header(std::int32_t width, std::uint16_t bits, std::uint32_t coloursUsed = 0) {
    DibHeader h;
    h.width = width;
    h.height = 1;
    h.bitCount = bits;
    h.coloursUsed = coloursUsed;
    return h;
}

struct RowCase {
    std::int32_t width;
    std::uint16_t bits;
    std::uint32_t rowBytes;
};

// The bits of a row are rounded up to a multiple of 32: 33 pixels at 1 bit take 8 bytes, and 3
// pixels at 24 bits are 72 bits, so 12 bytes. A width of zero or less has to give 0 and not a huge
// unsigned number.
TEST(DibMeasure, RowBytesArePaddedToWholeWords) {
    const RowCase cases[] = {
        {1, 1, 4},    {33, 1, 8},     {3, 24, 12}, {16, 4, 8}, {32, 4, 16},
        {16, 24, 48}, {100, 24, 300}, {5, 16, 12}, {0, 8, 0},  {-4, 8, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DibRowBytes(Header(c.width, c.bits)), c.rowBytes)
            << c.width << " pixels at " << c.bits << " bits";
    }
}

TEST(DibMeasure, ColourCountFollowsColoursUsedThenBitCount) {
    EXPECT_EQ(DibColorCount(Header(1, 1)), 2u);
    EXPECT_EQ(DibColorCount(Header(1, 4)), 16u);
    EXPECT_EQ(DibColorCount(Header(1, 8)), 256u);
    EXPECT_EQ(DibColorCount(Header(1, 16)), 0u);
    EXPECT_EQ(DibColorCount(Header(1, 24)), 0u);
    EXPECT_EQ(DibColorCount(Header(1, 32)), 0u);
    // A count in the header takes precedence over the bit count: 15 entries instead of 256, or 60
    // bytes of table.
    EXPECT_EQ(DibColorCount(Header(1, 8, 15)), 15u);
    EXPECT_EQ(DibPaletteBytes(Header(1, 8, 15)), 60u);
}

TEST(DibMeasure, RowsOfA24BitDibStartAfterItsOptionalTable) {
    EXPECT_EQ(DibBits(Header(3, 24, 0)), 40u);
    // A 24-bit DIB may still declare a table, and its rows then start 3 x 4 bytes later.
    EXPECT_EQ(DibBits(Header(3, 24, 3)), 52u);
    EXPECT_EQ(DibBits(Header(3, 8, 0)), 40u + 1024u);
    // The palette term is kept in 16 bits: 16385 entries are 65540 bytes, i.e. 4.
    EXPECT_EQ(DibBits(Header(3, 8, 16385)), 44u);
}

// The values are picked to expose slips: negative numbers for the signed fields, and an image size
// with four different bytes for the byte order.
TEST(DibMeasure, ParseAndWriteHeaderAreByteExact) {
    test::InfoHeader in;
    in.width = -7;
    in.height = 300;
    in.planes = 1;
    in.bitCount = 24;
    in.compression = 3;
    in.imageSize = 0x01020304;
    in.xPels = 2834;
    in.yPels = -1;
    in.coloursUsed = 5;
    in.coloursImportant = 6;
    const Bytes bytes = test::HeaderBytes(in);
    const auto h = ParseDibHeader(bytes);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->width, -7);
    EXPECT_EQ(h->height, 300);
    EXPECT_EQ(h->compression, 3u);
    EXPECT_EQ(h->imageSize, 0x01020304u);
    EXPECT_EQ(h->yPelsPerMeter, -1);
    EXPECT_EQ(h->coloursImportant, 6u);
    // Filling the buffer with 0xAA reveals a header byte that the writer leaves unset.
    Bytes out(40, 0xAA);
    WriteDibHeader(out, *h);
    EXPECT_EQ(out, bytes);
    EXPECT_FALSE(ParseDibHeader(ByteView(bytes).first(39)));
}

// The order matters as much as the colours, because 4-bit pixels store only the index. Light grey
// stands at 7 and dark grey at 8, between the dark and the bright colours.
TEST(DibPalettes, DefaultPaletteIsTheSixteenDisplayColoursInOrder) {
    const std::uint8_t rgb[16][3] = {
        {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
        {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
        {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
        {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
    };
    for (int i = 0; i < 16; ++i) {
        const auto& e = DefaultPalette16()[static_cast<std::size_t>(i)];
        EXPECT_EQ(e.red, rgb[i][0]) << i;
        EXPECT_EQ(e.green, rgb[i][1]) << i;
        EXPECT_EQ(e.blue, rgb[i][2]) << i;
        EXPECT_EQ(e.reserved, 0) << i;
    }
}

TEST(DibPalettes, HalftoneHoldsStaticColoursCubeAndGreys) {
    const auto& t = HalftonePalette256();
    EXPECT_EQ(t[0].red, 0);
    EXPECT_EQ(t[9].red, 166); // sky blue closes the low static colours
    EXPECT_EQ(t[9].blue, 240);
    // Cube entry (r, g, b) = (1, 2, 3) levels: index 10 + 36 + 12 + 3.
    EXPECT_EQ(t[61].red, 51);
    // The cube has six levels per channel in steps of 51, so levels 1, 2 and 3 give 51, 102 and
    // 153.
    EXPECT_EQ(t[61].green, 102);
    EXPECT_EQ(t[61].blue, 153);
    // The last cube entry has level 5 in each channel: 10 + 180 + 30 + 5 = 225.
    EXPECT_EQ(t[225].red, 255);
    EXPECT_EQ(t[225].blue, 255);
    EXPECT_EQ(t[226].red, 12); // first extra grey, 255 / 21
    EXPECT_EQ(t[226].blue, 12);
    // The twentieth extra grey: 20 x 255 / 21 is 242 in whole numbers.
    EXPECT_EQ(t[245].green, 242);
    EXPECT_EQ(t[255].red, 255);
    EXPECT_EQ(t[255].green, 255);
    for (const auto& e : t) {
        EXPECT_EQ(e.reserved, 0);
    }
}

// Source whose 24-bit pixel at (x, y) is red = x, green = y, blue = 200.
Bytes CoordinateDib(int width, int height) {
    // Each pixel carries its own source position, so a converted pixel tells where it was taken
    // from. That works up to 256 pixels a side, one byte per coordinate. The constant blue keeps
    // pixel (0, 0) apart from the black that fills an uncovered part of a target.
    return test::PackedDib(width, height, 24, {}, [](int x, int y) {
        return (static_cast<std::uint32_t>(x) << 16) | (static_cast<std::uint32_t>(y) << 8) | 200u;
    });
}

// Pixel (x, y) from the top-left of a converted 24-bit DIB (rows at 40, bottom-up).
std::uint32_t Rgb24At(const Bytes& dib, int x, int y) {
    // Valid only for a DIB without a table and with a positive height, and for coordinates inside
    // it. In a 32 x 32 result the stride is 96, so pixel (0, 31) is at offset 40 and pixel (0, 0)
    // at 40 + 96 x 31 = 3016. The three bytes are stored blue, green, red and returned as
    // 0xRRGGBB.
    const int w = I32At(dib, 4);
    const int h = I32At(dib, 8);
    const std::size_t stride = static_cast<std::size_t>((w * 24 + 31) / 32 * 4);
    const std::size_t at =
        40 + stride * static_cast<std::size_t>(h - 1 - y) + 3 * static_cast<std::size_t>(x);
    return std::uint32_t{dib[at + 2]} << 16 | std::uint32_t{dib[at + 1]} << 8 | dib[at];
}

TEST(ConvertDib, HeaderAndAllocationOfTheResult) {
    const auto out = ConvertDib(CoordinateDib(100, 50), 32, 32, 4, true);
    ASSERT_TRUE(out);
    // The result is larger than its contents: header, table and rows take 40 + 64 + 512 = 616
    // bytes here, but 1580 are returned. The same 1068 is added to the rows at 24 bits, so the
    // start of the rows has to come from the header and not from the size.
    EXPECT_EQ(out->size(), 1068u + 16u * 32u);
    EXPECT_EQ(U32At(*out, 0), 40u);
    EXPECT_EQ(I32At(*out, 4), 32);
    EXPECT_EQ(I32At(*out, 8), 32);
    EXPECT_EQ(U16At(*out, 12), 1);
    EXPECT_EQ(U16At(*out, 14), 4);
    // Compression, image size, both resolutions and the two colour counts. Zero colours used means
    // the full table for the bit count.
    for (std::size_t at : {16u, 20u, 24u, 28u, 32u, 36u}) {
        EXPECT_EQ(U32At(*out, at), 0u) << "field at " << at;
    }
}

TEST(ConvertDib, StretchTakesEachTargetPixelFromOneSampledSourcePixel) {
    const auto out = ConvertDib(CoordinateDib(100, 50), 32, 32, 24, true);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), 1068u + 96u * 32u);
    int previousX = -1;
    for (int x = 0; x < 32; ++x) {
        const std::uint32_t p = Rgb24At(*out, x, 0);
        const int sx = static_cast<int>(p >> 16);
        EXPECT_EQ(p & 0xFF, 200u) << "blended colour at column " << x;
        // The source is wider than the target, so each column has to move on by at least one
        // source column.
        EXPECT_GT(sx, previousX) << "columns are sampled left to right";
        EXPECT_LT(sx, 100);
        // Every row of a column samples the same source column.
        for (int y = 0; y < 32; ++y) {
            EXPECT_EQ(Rgb24At(*out, x, y) >> 16, p >> 16);
        }
        previousX = sx;
    }
    // Centre sampling, computed by hand: column 0 takes 100 / 64 = 1, column 31 takes
    // 63 x 100 / 64 = 98; row 0 takes 50 / 64 = 0, row 31 takes 3150 / 64 = 49.
    EXPECT_EQ(Rgb24At(*out, 0, 0), (1u << 16) | (0u << 8) | 200u);
    EXPECT_EQ(Rgb24At(*out, 31, 31), (98u << 16) | (49u << 8) | 200u);
    // 50 rows onto 32: some source rows are dropped, none are blended.
    std::vector<int> rowsTaken;
    // Column 5 stands for the others, since the loop above has compared the columns row by row
    // only in red.
    for (int y = 0; y < 32; ++y) {
        rowsTaken.push_back(static_cast<int>((Rgb24At(*out, 5, y) >> 8) & 0xFF));
    }
    EXPECT_TRUE(std::is_sorted(rowsTaken.begin(), rowsTaken.end()));
    // No two neighbouring rows may be equal: with 50 rows for 32 places, a repeated row would mean
    // that another was dropped needlessly.
    EXPECT_EQ(std::adjacent_find(rowsTaken.begin(), rowsTaken.end()), rowsTaken.end());
}

TEST(ConvertDib, StretchRepeatsRowsAndColumnsWhenEnlarging) {
    const auto out = ConvertDib(CoordinateDib(2, 2), 4, 4, 24, true);
    ASSERT_TRUE(out);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Centre sampling gives (2x + 1) x 2 / 8, which is 0, 0, 1, 1 for x from 0 to 3, the
            // same as x / 2.
            const auto expected = static_cast<std::uint32_t>((x / 2) << 16 | (y / 2) << 8 | 200);
            EXPECT_EQ(Rgb24At(*out, x, y), expected) << x << "," << y;
        }
    }
}

// Here the pixels keep their coordinates, and whatever lies beyond the target is cut off.
TEST(ConvertDib, WithoutStretchTheTopLeftPartIsCopied) {
    const auto out = ConvertDib(CoordinateDib(100, 50), 32, 32, 24, false);
    ASSERT_TRUE(out);
    for (int y = 0; y < 32; y += 7) {
        for (int x = 0; x < 32; x += 5) {
            EXPECT_EQ(Rgb24At(*out, x, y), static_cast<std::uint32_t>(x << 16 | y << 8 | 200));
        }
    }
    // A smaller source leaves the rest of the target black.
    const auto small = ConvertDib(CoordinateDib(3, 2), 8, 8, 24, false);
    ASSERT_TRUE(small);
    EXPECT_EQ(Rgb24At(*small, 2, 1), (2u << 16) | (1u << 8) | 200u);
    // Column 3 is the first to the right of the 3 x 2 source, and row 2 is the first below it.
    EXPECT_EQ(Rgb24At(*small, 3, 0), 0u);
    EXPECT_EQ(Rgb24At(*small, 0, 2), 0u);
}

TEST(ConvertDib, SameSizeIsCopiedPixelForPixel) {
    const Bytes src = CoordinateDib(32, 32);
    // Stretching to the same size has to change nothing: (2x + 1) x 32 / 64 is x again.
    for (bool stretch : {false, true}) {
        const auto out = ConvertDib(src, 32, 32, 24, stretch);
        ASSERT_TRUE(out);
        EXPECT_TRUE(std::equal(src.begin() + 40, src.end(), out->begin() + 40));
    }
}

TEST(ConvertDib, FourBitSourceKeepsItsOwnColoursAndIndices) {
    std::vector<Bgra> table = test::DistinctTable(16);
    // The source uses all 16 indices, 9 among them. Matching by colour would turn 9 into 2, the
    // lower of the two equal entries, so this shows that the indices themselves are copied.
    table[9] = table[2]; // a duplicate colour keeps its own index
    const Bytes src = test::PackedDib(
        8, 4, 4, table, [](int x, int y) { return static_cast<std::uint32_t>((x + 4 * y) % 16); });
    const auto out = ConvertDib(src, 8, 4, 4, false);
    ASSERT_TRUE(out);
    EXPECT_TRUE(std::equal(src.begin() + 40, src.end(), out->begin() + 40));
}

TEST(ConvertDib, TwentyFourBitSourceToFourBitsGetsTheDefaultPalette) {
    // Pure colours map to their entries; (200, 10, 10) is nearest to red (255, 0, 0)
    // at 55^2 + 2 x 10^2 = 3225 against dark red (128, 0, 0) at 72^2 + 200 = 5384.
    const std::uint32_t colours[4] = {0x000000, 0xFFFFFF, 0x008080, 0xC80A0A};
    const Bytes src = test::PackedDib(4, 1, 24, {}, [&](int x, int) { return colours[x]; });
    const auto out = ConvertDib(src, 4, 1, 4, false);
    ASSERT_TRUE(out);
    for (std::size_t i = 0; i < 16; ++i) {
        const auto& e = DefaultPalette16()[i];
        EXPECT_EQ((*out)[40 + 4 * i], e.blue);
        EXPECT_EQ((*out)[40 + 4 * i + 1], e.green);
        EXPECT_EQ((*out)[40 + 4 * i + 2], e.red);
        EXPECT_EQ((*out)[40 + 4 * i + 3], 0);
    }
    // The left pixel is in the high half of the byte. The table ends at 40 + 64 = 104, where the
    // only row starts.
    EXPECT_EQ((*out)[104], 0x0F); // black = 0, white = 15
    EXPECT_EQ((*out)[105], 0x69); // dark cyan = 6, red = 9
}

TEST(ConvertDib, TwentyFourBitSourceToEightBitsGetsTheHalftonePalette) {
    // (51, 102, 153) is cube entry 61; (12, 12, 12) is the first extra grey, 226.
    // Black is entry 0 and again in the cube at 10: the lowest index wins.
    const std::uint32_t colours[3] = {0x336699, 0x0C0C0C, 0x000000};
    const Bytes src = test::PackedDib(3, 1, 24, {}, [&](int x, int) { return colours[x]; });
    const auto out = ConvertDib(src, 3, 1, 8, false);
    ASSERT_TRUE(out);
    for (std::size_t i = 0; i < 256; ++i) {
        EXPECT_EQ((*out)[40 + 4 * i + 2], HalftonePalette256()[i].red) << i;
    }
    // The full table of 256 entries takes 1024 bytes, so the row starts at 1064.
    EXPECT_EQ((*out)[40 + 1024], 61);
    EXPECT_EQ((*out)[40 + 1025], 226);
    EXPECT_EQ((*out)[40 + 1026], 0);
}

// Pixels revisit earlier colours out of order, and 65,536 distinct colours cannot
// all have a remembered answer of their own: whatever the conversion remembers, each
// pixel must get the entry a full search of the table finds (lowest index on a tie).
TEST(ConvertDib, EightBitTargetsGetTheNearestEntryForEveryColourSeen) {
    constexpr int kSide = 256;
    const auto colourAt = [](int x, int y) {
        const auto ux = static_cast<std::uint32_t>(x);
        const auto uy = static_cast<std::uint32_t>(y);
        // The colour depends on nothing but the position, so the check below can compute it again.
        // Only 16 bits are kept: red is their low byte, green their high byte, and blue is mixed
        // from them. For x = 1, y = 0 the value is 0x9E37 and the colour 0x379EA9.
        const std::uint32_t v = (ux * 40503u + uy * 65537u * 7u) & 0xFFFFu;
        return ((v & 0xFF) << 16) | ((v >> 8) << 8) | ((v * 31u) & 0xFF);
    };
    const Bytes src = test::PackedDib(kSide, kSide, 24, {}, colourAt);
    const auto out = ConvertDib(src, kSide, kSide, 8, false);
    ASSERT_TRUE(out);
    const auto& table = HalftonePalette256();
    int wrong = 0;
    // Both loops stop after five wrong pixels, which keeps a broken conversion from flooding the
    // output.
    for (int y = 0; y < kSide && wrong < 5; ++y) {
        for (int x = 0; x < kSide && wrong < 5; ++x) {
            const std::uint32_t c = colourAt(x, y);
            const int r = static_cast<int>(c >> 16), g = static_cast<int>((c >> 8) & 0xFF),
                      b = static_cast<int>(c & 0xFF);
            int best = 0;
            // Above the largest possible distance, 3 x 255 x 255 = 195075, so the first entry is
            // always taken as a start.
            int bestDistance = 1 << 30;
            for (std::size_t i = 0; i < 256; ++i) {
                const int d = (table[i].red - r) * (table[i].red - r) +
                              (table[i].green - g) * (table[i].green - g) +
                              (table[i].blue - b) * (table[i].blue - b);
                // The strict comparison keeps the earlier entry when two are equally near, which
                // is the tie rule the conversion has to follow.
                if (d < bestDistance) {
                    bestDistance = d;
                    best = static_cast<int>(i);
                }
            }
            // Rows are bottom-up, and a row of 256 one-byte pixels needs no padding.
            const std::size_t at = 40 + 1024 + static_cast<std::size_t>(kSide - 1 - y) * kSide +
                                   static_cast<std::size_t>(x);
            if ((*out)[at] != best) {
                ++wrong;
                ADD_FAILURE() << "pixel " << x << "," << y << " colour " << std::hex << c << " got "
                              << std::dec << int{(*out)[at]} << ", nearest " << best;
            }
        }
    }
}

TEST(ConvertDib, SixteenBitTargetsAreFiveFiveFive) {
    const Bytes src = test::PackedDib(1, 1, 24, {}, [](int, int) { return 0xFF8010u; });
    // A 16-bit result has no table, so its pixel is at 40.
    const auto out = ConvertDib(src, 1, 1, 16, false);
    ASSERT_TRUE(out);
    // red 31, green 128 >> 3 = 16, blue 16 >> 3 = 2: 0 11111 10000 00010.
    EXPECT_EQ(U16At(*out, 40), 0x7E02);
}

// A 1-bit DIB whose header declares one colour (blue), its two pixels index 0.
Bytes OneColourUsed() {
    Bytes dib = test::PackedDib(2, 1, 1, {Bgra{0xFF, 0x40, 0x40, 0}}, [](int, int) { return 0u; });
    // With this field at zero a 1-bit DIB counts two entries, and the pixel row would be taken for
    // the second one.
    dib[32] = 1; // colours used
    return dib;
}

// A 1-bit source with a table of its own keeps table and indices, whichever colour comes first. A
// source without a table is matched to black and white.
TEST(ConvertDib, OneBitTargetsAreBlackAndWhiteUnlessTheSourceHasTwoColoursOfItsOwn) {
    const struct {
        const char* what;
        Bytes source;             // 2 x 1: pixel 0 dark, pixel 1 light
        std::uint32_t entries[2]; // expected table, 0x00RRGGBB
        std::uint8_t row;         // expected first row byte
    } cases[] = {
        {"24 bits: black and white, nearest entry",
         test::PackedDib(2, 1, 24, {}, [](int x, int) { return x ? 0xF0F0F0u : 0x101010u; }),
         {0x000000u, 0xFFFFFFu},
         0x40},
        // A green-and-blue 1-bit bitmap would otherwise come out all white.
        {"1 bit, green and blue: its own table and indices",
         test::PackedDib(2, 1, 1, {Bgra{0x40, 0xFF, 0x40, 0}, Bgra{0xFF, 0x40, 0x40, 0}},
                         [](int x, int) { return static_cast<std::uint32_t>(x); }),
         {0x40FF40u, 0x4040FFu},
         0x40},
        {"1 bit, white then black: kept as it is",
         test::PackedDib(2, 1, 1, {Bgra{0xFF, 0xFF, 0xFF, 0}, Bgra{0, 0, 0, 0}},
                         [](int x, int) { return x ? 0u : 1u; }),
         {0xFFFFFFu, 0x000000u},
         0x80},
        // One colour declared: the entry the file lacks is black.
        {"1 bit with one colour used", OneColourUsed(), {0x4040FFu, 0x000000u}, 0x00},
    };
    for (const auto& c : cases) {
        const auto out = ConvertDib(c.source, 2, 1, 1, false);
        ASSERT_TRUE(out) << c.what;
        // An entry is stored blue, green, red, reserved, which reads as 0x00RRGGBB.
        EXPECT_EQ(U32At(*out, 40), c.entries[0]) << c.what;
        EXPECT_EQ(U32At(*out, 44), c.entries[1]) << c.what;
        // The row follows two entries at 40 + 8 = 48, with the leftmost pixel in the top bit. 0x40
        // is therefore index 0 then 1, and 0x80 is index 1 then 0.
        EXPECT_EQ((*out)[48], c.row) << c.what;
    }
}

TEST(ConvertDib, TopDownSourceIsReadFromTheTop) {
    Bytes src = CoordinateDib(2, 3);
    // Turn it into a top-down DIB of the same picture: reverse rows, negate height.
    const std::size_t stride = 8;
    Bytes flipped(src.begin(), src.begin() + 40);
    // Rows 2, 1 and 0 are copied in that order, so the top row of the picture comes first. A row
    // of two pixels is 6 bytes padded to 8.
    for (int r = 2; r >= 0; --r) {
        flipped.insert(flipped.end(), src.begin() + 40 + static_cast<long>(stride) * r,
                       src.begin() + 40 + static_cast<long>(stride) * (r + 1));
    }
    test::InfoHeader h;
    h.width = 2;
    h.height = -3;
    h.bitCount = 24;
    const Bytes header = test::HeaderBytes(h);
    // The copied header still has the height 3; this one has -3, which marks the rows as top-down.
    std::copy(header.begin(), header.end(), flipped.begin());
    const auto out = ConvertDib(flipped, 2, 3, 24, false);
    ASSERT_TRUE(out);
    // Green still holds the row counted from the top, 0 here and 2 below. A reader that ignored
    // the sign would exchange the two.
    EXPECT_EQ(Rgb24At(*out, 1, 0), (1u << 16) | 200u);
    EXPECT_EQ(Rgb24At(*out, 0, 2), (2u << 8) | 200u);
}

TEST(ConvertDib, ColoursUsedThatWrapsTakesOnlyTheTableThatIsThere) {
    // 65541 entries are 262164 bytes, 20 modulo 65536: five entries, then the rows.
    // (Once read past the end of the source, found by fuzz_bmp.)
    test::InfoHeader h;
    h.width = 3;
    h.height = 1;
    h.bitCount = 8;
    h.coloursUsed = 65541;
    Bytes src = test::HeaderBytes(h);
    for (const auto& e : test::DistinctTable(5)) {
        src.insert(src.end(), {e.b, e.g, e.r, e.a});
    }
    // Indices 1 and 4 lie inside the five real entries and 7 lies past them; the last byte is
    // padding.
    src.insert(src.end(), {1, 4, 7, 0});
    // Confirms that the wrapped table length puts the rows at 40 + 20, without which the checks
    // below would test something else.
    ASSERT_EQ(DibBits(*ParseDibHeader(src)), 60u);
    const auto out = ConvertDib(src, 3, 1, 24, false);
    ASSERT_TRUE(out);
    const Bgra one = test::DistinctTable(5)[1];
    const Bgra four = test::DistinctTable(5)[4];
    EXPECT_EQ(Rgb24At(*out, 0, 0), std::uint32_t{one.r} << 16 | std::uint32_t{one.g} << 8 | one.b);
    EXPECT_EQ(Rgb24At(*out, 1, 0),
              std::uint32_t{four.r} << 16 | std::uint32_t{four.g} << 8 | four.b);
    EXPECT_EQ(Rgb24At(*out, 2, 0), 0u) << "an index past the real table is black";
    // To 8 bits the real table is copied and the rest of the 256 entries are black.
    const auto same = ConvertDib(src, 3, 1, 8, false);
    ASSERT_TRUE(same);
    // The five entries take 20 bytes from offset 40, and the table of the result runs on to 40 +
    // 1024 = 1064.
    EXPECT_TRUE(std::equal(src.begin() + 40, src.begin() + 60, same->begin() + 40));
    EXPECT_TRUE(std::all_of(same->begin() + 60, same->begin() + 1064,
                            [](std::uint8_t v) { return v == 0; }));
}

TEST(ConvertDib, RefusesMalformedOrShortSources) {
    // Four pixels of 3 bytes fill a 12-byte row with no padding, so cutting the last byte takes
    // away part of a pixel. The whole DIB is 88 bytes.
    const Bytes good = CoordinateDib(4, 4);
    // The unpatched source has to convert, otherwise the refusals below would prove nothing about
    // the field each one changes.
    EXPECT_TRUE(ConvertDib(good, 2, 2, 8, true));
    EXPECT_FALSE(ConvertDib(ByteView(good).first(good.size() - 1), 2, 2, 8, true));
    EXPECT_FALSE(ConvertDib(ByteView(good).first(39), 2, 2, 8, true));
    // Each call patches a fresh copy of the good source, low byte first, so the changes do not add
    // up.
    auto patched = [&](std::size_t at, std::uint32_t v, int bytes) {
        Bytes b = good;
        for (int i = 0; i < bytes; ++i) {
            b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
        }
        return b;
    };
    EXPECT_FALSE(ConvertDib(patched(4, 0, 4), 2, 2, 8, true));          // width 0
    EXPECT_FALSE(ConvertDib(patched(8, 0, 4), 2, 2, 8, true));          // height 0
    EXPECT_FALSE(ConvertDib(patched(14, 2, 2), 2, 2, 8, true));         // 2 bits
    EXPECT_FALSE(ConvertDib(patched(16, 1, 4), 2, 2, 8, true));         // RLE
    EXPECT_FALSE(ConvertDib(patched(12, 0, 2), 2, 2, 8, true));         // no planes
    EXPECT_FALSE(ConvertDib(patched(4, 0x7FFFFFFF, 4), 2, 2, 8, true)); // absurd width
    EXPECT_FALSE(ConvertDib(patched(32, 300, 4), 2, 2, 8, true));       // table past the end
    // From here the source is good and the requested target is at fault: no width, a negative
    // height, a bit count of 7, and a width of 1048576.
    EXPECT_FALSE(ConvertDib(good, 0, 2, 8, true));
    EXPECT_FALSE(ConvertDib(good, 2, -2, 8, true));
    EXPECT_FALSE(ConvertDib(good, 2, 2, 7, true));
    EXPECT_FALSE(ConvertDib(good, 1 << 20, 2, 8, true));
}

} // namespace
} // namespace carvel
