/*
 * Checks the path from icon bytes to an ARGB picture: choosing the image that best fits a size of
 * 32, turning its DIB or PNG block into pixels, and stretching the result. Blocks are built in
 * memory, joined to an image through Linked and handed to MakeIconHandle, whose pixels are
 * compared with colours worked out by hand. The extraction tests pack several blocks into one file
 * and run the whole chain, including the fallback when an image cannot be shown. PNG decoding is
 * passed in as a pointer that may be null, so a scripted decoder serves where a test needs one.
 */
#include "carvel/images/ico_file.h"
#include "carvel/images/icon_render.h"
#include "carvel/testing/format_support.h"
#include "carvel/testing/recording_messages.h"
#include "carvel/testing/temp_dir.h"

#include <gtest/gtest.h>

namespace carvel {
namespace {

using test::Bgra;
using test::RecordingMessages;

struct BestCase {
    const char* what;
    std::vector<ImageShape> candidates;
    int displayBits;
    std::optional<std::size_t> best;
};

TEST(BestFit, ClosestToStandardSizeThenDeepestColourTheDisplayShows) {
    // The target size is 32, so 16 and 48 are both 16 away and tie, while 256 is 224 away.
    // Distance decides first, then the greatest depth not above the display, then the larger size.
    // On a 16-bit display both 24 and 32 bits are too deep, and 24 is taken as the nearer.
    const BestCase cases[] = {
        {"the 32 x 32 of most depth", {{16, 16, 4}, {32, 32, 4}, {32, 32, 8}, {48, 48, 32}}, 32, 2},
        {"size before depth", {{48, 48, 32}, {32, 32, 1}}, 32, 1},
        {"equally far: the deeper", {{16, 16, 8}, {48, 48, 32}}, 32, 1},
        {"nothing above the display", {{32, 32, 32}, {32, 32, 8}}, 8, 1},
        {"all above the display: the least deep", {{32, 32, 32}, {32, 32, 24}}, 16, 1},
        {"equally far and deep: the larger", {{24, 24, 8}, {40, 40, 8}}, 32, 1},
        {"a 256 image only when nothing is closer", {{256, 256, 32}, {48, 48, 32}}, 32, 1},
        {"full tie: the first", {{32, 32, 8}, {32, 32, 8}}, 32, 0},
        {"no candidates", {}, 32, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseBestImage(c.candidates, 32, c.displayBits), c.best) << c.what;
    }
}

IconImage Linked(Bytes block) {
    IconImage image;
    image.block = std::move(block);
    // EXPECT is used because the ASSERT macros need a function that returns void; after a failed
    // link the image is still returned.
    EXPECT_TRUE(LinkIconImage(image));
    return image;
}

constexpr std::uint32_t kOpaque = 0xFF000000u;

TEST(IconRender, OneBitWithMask) {
    // The index (x + y) % 2 makes a checkerboard whose second row starts with white, so rows read
    // in the wrong order would fail. The table's fourth bytes are 0, yet the pixels must be
    // opaque: that byte is not alpha.
    const IconImage image = Linked(test::IconBlock(
        8, 2, 1, {Bgra{0, 0, 0, 0}, Bgra{255, 255, 255, 0}},
        [](int x, int y) { return static_cast<std::uint32_t>((x + y) % 2); },
        [](int x, int y) { return x == 7 && y == 1; }));
    const auto pic = MakeIconHandle(image, nullptr);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width, 8);
    EXPECT_EQ(pic->height, 2);
    EXPECT_EQ(pic->At(0, 0), kOpaque | 0x000000u);
    EXPECT_EQ(pic->At(1, 0), kOpaque | 0xFFFFFFu);
    EXPECT_EQ(pic->At(0, 1), kOpaque | 0xFFFFFFu);
    EXPECT_EQ(pic->At(7, 1) >> 24, 0u) << "masked pixel is transparent";
}

TEST(IconRender, IndexedPixelsTakeTheirTableColours) {
    // The indexes run from 0 to 14, so they also fit the 16 colours of the 4-bit case, where the
    // odd width makes a row end in mid-byte.
    for (int bits : {4, 8}) {
        const auto table = test::DistinctTable(bits == 4 ? 16 : 256);
        const IconImage image = Linked(test::IconBlock(
            5, 3, bits, table, [](int x, int y) { return static_cast<std::uint32_t>(x + 5 * y); }));
        const auto pic = MakeIconHandle(image, nullptr);
        ASSERT_TRUE(pic);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                const Bgra& e = table[static_cast<std::size_t>(x + 5 * y)];
                const std::uint32_t expected =
                    kOpaque | std::uint32_t{e.r} << 16 | std::uint32_t{e.g} << 8 | e.b;
                EXPECT_EQ(pic->At(x, y), expected) << bits << " bits at " << x << "," << y;
            }
        }
    }
}

TEST(IconRender, IndexPastAShortTableShowsBlack) {
    Bytes block = test::IconBlock(2, 1, 8, {Bgra{10, 20, 30, 0}, Bgra{40, 50, 60, 0}},
                                  [](int x, int) { return x == 0 ? 1u : 5u; });
    // This is the low byte of biClrUsed in the BITMAPINFOHEADER. A count of 0 would stand for a
    // full table of 256 entries.
    block[32] = 2; // colours used
    const auto pic = MakeIconHandle(Linked(block), nullptr);
    ASSERT_TRUE(pic);
    // Index 1 is blue 40, green 50, red 60, hence 0x3C3228; the other pixel has index 5, past the
    // two entries.
    EXPECT_EQ(pic->At(0, 0), kOpaque | 0x3C3228u);
    EXPECT_EQ(pic->At(1, 0), kOpaque);
}

TEST(IconRender, SixteenBitIsFiveFiveFive) {
    // The first three values each fill one 5-bit field, and 31 widens to 31 << 3 | 31 >> 2 = 255.
    // 0x4210 puts 16 in all three fields.
    const std::uint32_t raw[4] = {0x7C00, 0x03E0, 0x001F, 0x4210};
    const IconImage image =
        Linked(test::IconBlock(4, 1, 16, {}, [&](int x, int) { return raw[x]; }));
    const auto pic = MakeIconHandle(image, nullptr);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->At(0, 0), kOpaque | 0xFF0000u);
    EXPECT_EQ(pic->At(1, 0), kOpaque | 0x00FF00u);
    EXPECT_EQ(pic->At(2, 0), kOpaque | 0x0000FFu);
    EXPECT_EQ(pic->At(3, 0), kOpaque | 0x848484u); // 16 -> 16 << 3 | 16 >> 2
}

TEST(IconRender, TwentyFourBitWithMask) {
    const IconImage image = Linked(test::IconBlock(
        3, 2, 24, {},
        [](int x, int y) { return static_cast<std::uint32_t>(0x102030 * (x + 1) + y); },
        [](int x, int) { return x == 2; }));
    const auto pic = MakeIconHandle(image, nullptr);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->At(0, 0), kOpaque | 0x102030u);
    EXPECT_EQ(pic->At(1, 1), kOpaque | 0x204061u);
    EXPECT_EQ(pic->At(2, 0) >> 24, 0u);
}

TEST(IconRender, ThirtyTwoBitAlphaWinsOverTheMask) {
    // The mask covers both pixels but is ignored, because one of them has a non-zero alpha. The
    // other keeps its alpha of 0, so the choice is made for the whole picture, not pixel by pixel.
    const IconImage image = Linked(test::IconBlock(
        2, 1, 32, {}, [](int x, int) { return x == 0 ? 0x80112233u : 0x00445566u; },
        [](int, int) { return true; }));
    const auto pic = MakeIconHandle(image, nullptr);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->At(0, 0), 0x80112233u);
    EXPECT_EQ(pic->At(1, 0), 0x00445566u);
}

TEST(IconRender, ThirtyTwoBitWithoutAlphaIsOpaqueUnderTheMask) {
    // No pixel has any alpha, so the channel counts as unused and the mask decides, clearing x =
    // 1.
    const IconImage image = Linked(test::IconBlock(
        2, 1, 32, {}, [](int, int) { return 0x00112233u; }, [](int x, int) { return x == 1; }));
    const auto pic = MakeIconHandle(image, nullptr);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->At(0, 0), 0xFF112233u);
    EXPECT_EQ(pic->At(1, 0) >> 24, 0u);
}

TEST(IconRender, SizeComesFromTheBlockNotTheImageFields) {
    IconImage image = Linked(test::IconBlock(16, 16, 4, test::DistinctTable(16), {}));
    image.width = 99;
    image.height = 3;
    const auto pic = MakeIconHandle(image, nullptr);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width, 16);
    EXPECT_EQ(pic->height, 16);
}

TEST(IconRender, PngGoesThroughTheDecoder) {
    const IconImage image = Linked(test::FakePng(256, 256));
    test::ScriptedPng png;
    EXPECT_FALSE(MakeIconHandle(image, nullptr));
    EXPECT_FALSE(MakeIconHandle(image, &png)) << "decoder fails";
    // The 1 x 1 picture is accepted for a block made as 256 x 256: the size comes from what was
    // decoded.
    png.picture = RgbaImage{1, 1, {0x12345678u}};
    const auto pic = MakeIconHandle(image, &png);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->At(0, 0), 0x12345678u);
    EXPECT_EQ(png.lastInput, image.block);
    png.picture = RgbaImage{2, 2, {1u}}; // fewer pixels than it says
    EXPECT_FALSE(MakeIconHandle(image, &png));
}

TEST(IconRender, MalformedBlocksGiveNothing) {
    EXPECT_FALSE(MakeIconHandle(IconImage{}, nullptr));
    Bytes rle = test::IconBlock(4, 4, 8, test::DistinctTable(256), {});
    // Byte 16 is biCompression, where 1 means RLE8. The image is filled without Linked, so
    // MakeIconHandle has to refuse it from the block itself.
    rle[16] = 1;
    IconImage compressed;
    compressed.block = rle;
    EXPECT_FALSE(MakeIconHandle(compressed, nullptr));
    IconImage cut;
    cut.block = test::IconBlock(4, 4, 8, test::DistinctTable(256), {});
    cut.block.resize(cut.block.size() - 1);
    EXPECT_FALSE(MakeIconHandle(cut, nullptr));
}

Bytes Solid(int size, int bits, std::uint32_t pixel) {
    // Up to 8 bits the table has 2^bits entries, 16 for 4 bits, and pixel is an index; deeper
    // images have no table and pixel is the colour itself.
    const int entries = bits <= 8 ? 1 << bits : 0;
    return test::IconBlock(size, size, bits, test::DistinctTable(entries),
                           [=](int, int) { return pixel; });
}

TEST(ExtractFirstIcon, PicksTheBestFitOfTheFile) {
    const Bytes file = test::IcoFile({Solid(16, 4, 1), Solid(32, 8, 3), Solid(48, 32, 0x00ABCDEF)});
    const auto pic = ExtractFirstIconFromBytes(file, nullptr);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width, 32);
    // The width of 32 proves little, since smaller images are stretched to it as well. The colour
    // of entry 3 shows that the 8-bit image was chosen.
    const Bgra e = test::DistinctTable(256)[3];
    EXPECT_EQ(pic->At(5, 5), kOpaque | std::uint32_t{e.r} << 16 | std::uint32_t{e.g} << 8 | e.b);
}

TEST(ExtractFirstIcon, ToleratesWhatTheReaderRefuses) {
    // The last image is broken: the reader stops, the extraction takes the others.
    Bytes broken = Solid(48, 8, 0);
    // Byte 14 is the low byte of biBitCount, and 3 is no valid depth.
    broken[14] = 3;
    Bytes file = test::IcoFile({Solid(16, 4, 1), Solid(32, 8, 3), broken});
    RecordingMessages log;
    test::TempDir dir;
    const std::string path = dir.Write("broken.ico", file);
    EXPECT_EQ(ReadIcoFile(path, log), nullptr);
    EXPECT_EQ(log.shown.at(0).text, "图标内部格式转换出错!");
    auto pic = ExtractFirstIcon(path, nullptr);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width, 32);
    // A directory that promises more entries than the file holds.
    file[4] = 40;
    // Byte 4 is the low byte of the image count, which now claims 40 entries where three exist.
    pic = ExtractFirstIconFromBytes(file, nullptr);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width, 32);
}

TEST(ExtractFirstIcon, FallsBackWhenTheBestCannotBeShown) {
    // The PNG matches 32 x 32 exactly and ranks first, but without a decoder it gives no picture,
    // so the next candidate is used.
    const Bytes file = test::IcoFile({test::FakePng(32, 32), Solid(16, 4, 1)});
    auto pic = ExtractFirstIconFromBytes(file, nullptr);
    ASSERT_TRUE(pic);
    // The 16 x 16 image, shown at the standard size.
    EXPECT_EQ(pic->width, 32);
    EXPECT_NE(pic->At(0, 0), 0xFF00FF00u);
    test::ScriptedPng png;
    png.picture = RgbaImage{32, 32, std::vector<std::uint32_t>(32 * 32, 0xFF00FF00u)};
    pic = ExtractFirstIconFromBytes(file, &png);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width, 32);
    EXPECT_EQ(pic->At(0, 0), 0xFF00FF00u);
}

// Pictures stretched to the standard icon size: each target pixel the average of the
// source area it covers, colours weighted by alpha.
TEST(StretchPicture, AveragesWhatEachPixelCoversAndDoublesSmallPictures) {
    // 4 x 2: opaque red and blue in the left half, then transparent and opaque green.
    const RgbaImage wide{4,
                         2,
                         {0xFFFF0000u, 0xFF0000FFu, 0x00FFFFFFu, 0xFF00FF00u, //
                          0xFFFF0000u, 0xFF0000FFu, 0x00FFFFFFu, 0xFF00FF00u}};
    // Each target pixel covers 2 x 2 source pixels. On the right two transparent whites and two
    // opaque greens give an alpha of 127.5, rounded to 0x80, while the white has no weight and
    // green stays 0xFF.
    const RgbaImage half = StretchPicture(wide, 2, 1);
    ASSERT_EQ(half.pixels.size(), 2u);
    EXPECT_EQ(half.pixels[0], 0xFF800080u); // red and blue: purple (127.5 rounds up)
    // A transparent pixel lends no colour, only its share of the coverage.
    EXPECT_EQ(half.pixels[1], 0x8000FF00u);

    const RgbaImage small{2, 1, {0xFF112233u, 0x80445566u}};
    const RgbaImage doubled = StretchPicture(small, 4, 2);
    EXPECT_EQ(doubled.pixels,
              (std::vector<std::uint32_t>{0xFF112233u, 0xFF112233u, 0x80445566u, 0x80445566u,
                                          0xFF112233u, 0xFF112233u, 0x80445566u, 0x80445566u}));
    EXPECT_EQ(StretchPicture(small, 2, 1).pixels, small.pixels);

    // Fitting keeps the proportions and leaves what fits alone.
    const RgbaImage tall{10, 20, std::vector<std::uint32_t>(200, 0xFF000000u)};
    // The height is the tighter side: 5 / 20 is a scale of 0.25, which makes the width 10 * 0.25 =
    // 2.5.
    const RgbaImage fitted = FitPicture(tall, 30, 5);
    EXPECT_EQ(fitted.width, 3); // 2.5 rounds up
    EXPECT_EQ(fitted.height, 5);
    EXPECT_EQ(FitPicture(tall, 10, 20).pixels.size(), 200u);
}

TEST(ExtractFirstIcon, NothingFromWhatIsNoIconFile) {
    EXPECT_FALSE(ExtractFirstIconFromBytes(Bytes{}, nullptr));
    // Type 2 in the file header means a cursor; the next line has the icon type 1 but an image
    // count of 0.
    EXPECT_FALSE(ExtractFirstIconFromBytes(Bytes{0, 0, 2, 0, 0, 0}, nullptr));
    EXPECT_FALSE(ExtractFirstIconFromBytes(Bytes{0, 0, 1, 0, 0, 0}, nullptr));
    EXPECT_FALSE(ExtractFirstIcon("/nonexistent/x.ico", nullptr));
}

} // namespace
} // namespace carvel
