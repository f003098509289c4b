/*
 * Checks the BMP code in both directions: the bytes written for an icon image, the packed DIB read
 * back from a file, the import of a bitmap into an image or set, and the DIB put on the clipboard.
 * Small builders make images and files in memory, and the tests compare results with sizes and
 * offsets worked out by hand. Messages and clipboard calls are recorded, so a test can check
 * exactly what was shown or placed. An icon block holds colour rows followed by mask rows under a
 * doubled height; that doubling has to be undone on the way out and restored on import.
 */
#include "carvel/images/bmp_file.h"
#include "carvel/images/dib.h"
#include "carvel/testing/format_support.h"
#include "carvel/testing/recording_clipboard.h"
#include "carvel/testing/recording_messages.h"
#include "carvel/testing/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace carvel {
namespace {

using test::I32At;
using test::Message;
using test::RecordingMessages;
using test::U16At;
using test::U32At;

// The check is an EXPECT because gtest's ASSERT macros work only in functions that return void. A
// block that does not link is therefore reported, but the image is still returned to the caller.
IconImage LinkedImage(Bytes block) {
    IconImage image;
    image.block = std::move(block);
    EXPECT_TRUE(LinkIconImage(image));
    return image;
}

// The block is 40 bytes of header, 64 of table, 512 of colour rows and 128 of mask rows, 744 in
// all, a figure the import and clipboard tests rely on. The index changes along both axes, so a
// shifted row or column shows up in a comparison.
IconImage Image32x4() {
    return LinkedImage(test::IconBlock(
        32, 32, 4, test::DistinctTable(16),
        [](int x, int y) { return static_cast<std::uint32_t>((x + y) % 16); },
        [](int x, int y) { return x == y; }));
}

// The file is the block without its 128 mask bytes and with a file header in front: 14 + 40 + 64 +
// 512 = 630.
TEST(BmpWrite, ThirtyTwoByFourBitImageGivesA630ByteFile) {
    const IconImage image = Image32x4();
    const auto bmp = SerializeImageAsBmp(image);
    ASSERT_TRUE(bmp);
    ASSERT_EQ(bmp->size(), 630u);
    EXPECT_EQ((*bmp)[0], 'B');
    EXPECT_EQ((*bmp)[1], 'M');
    EXPECT_EQ(U32At(*bmp, 2), 630u);
    // Both reserved words have to be zero, since the reader refuses a file in which either one is
    // set.
    EXPECT_EQ(U16At(*bmp, 6), 0);
    EXPECT_EQ(U16At(*bmp, 8), 0);
    // The rows start after the file header, info header and table: 14 + 40 + 64.
    EXPECT_EQ(U32At(*bmp, 10), 118u);
    EXPECT_EQ(U32At(*bmp, 14), 40u);
    EXPECT_EQ(I32At(*bmp, 18), 32);
    EXPECT_EQ(I32At(*bmp, 22), 32); // the image height, not the block's 64
    EXPECT_EQ(U16At(*bmp, 26), 1);
    EXPECT_EQ(U16At(*bmp, 28), 4);
    // 16 table entries, then 32 rows of 16 bytes: the block's colour part.
    EXPECT_TRUE(std::equal(image.block.begin() + 40, image.block.begin() + 40 + 64 + 512,
                           bmp->begin() + 54));
    EXPECT_EQ(I32At(image.block, 8), 64) << "the image itself is unchanged";
}

// At 24 bits there is no colour table, so the rows begin at 14 + 40 = 54. A row of 16 x 3 = 48
// bytes needs no padding, which gives 54 + 16 x 48 = 822.
TEST(BmpWrite, SixteenBy24BitImageGivesAn822ByteFile) {
    const IconImage image = LinkedImage(test::IconBlock(16, 16, 24, {}, [](int x, int y) {
        // The multiplier is odd, so the 256 products differ even when cut to their low 24 bits,
        // and no two pixels share a colour.
        return static_cast<std::uint32_t>(x * 16 + y) * 0x010203u;
    }));
    const auto bmp = SerializeImageAsBmp(image);
    ASSERT_TRUE(bmp);
    ASSERT_EQ(bmp->size(), 822u);
    EXPECT_EQ(U32At(*bmp, 2), 822u);
    EXPECT_EQ(U32At(*bmp, 10), 54u);
    EXPECT_EQ(I32At(*bmp, 22), 16);
    EXPECT_EQ(U16At(*bmp, 28), 24);
    EXPECT_TRUE(
        std::equal(image.block.begin() + 40, image.block.begin() + 40 + 768, bmp->begin() + 54));
}

TEST(BmpWrite, FileOnDiskIsTheSerializedImage) {
    const IconImage image = Image32x4();
    test::TempDir dir;
    RecordingMessages log;
    const std::string path = (dir / "out.bmp").string();
    ASSERT_TRUE(SaveImageAsBmp(path, image, log));
    EXPECT_TRUE(log.shown.empty());
    EXPECT_EQ(test::LoadFile(path), *SerializeImageAsBmp(image));
    // And the reader takes it back as the image's colour part.
    const auto dib = ReadBmpFile(path, log);
    ASSERT_TRUE(dib);
    // This is the 630-byte file less its 14-byte file header. The reader adds no mask, so the
    // height stays 32.
    EXPECT_EQ(dib->size(), 40u + 64u + 512u);
    EXPECT_EQ(I32At(*dib, 8), 32);
}

// The decoded picture decides the bitmap's size: the block is made as 256 x 256, the decoder
// answers with 2 x 2, and the header has to say 2 x 2. Rows of 32-bit pixels need neither padding
// nor a table.
TEST(BmpWrite, PngImageIsDecodedIntoA32BitBitmap) {
    IconImage image = LinkedImage(test::FakePng(256, 256));
    test::ScriptedPng png;
    png.picture = RgbaImage{2, 2, {0x80112233u, 0xFF445566u, 0x00778899u, 0x01AABBCCu}};
    const auto bmp = SerializeImageAsBmp(image, &png);
    ASSERT_TRUE(bmp);
    ASSERT_EQ(bmp->size(), 54u + 16u);
    // The decoder has to be handed the whole block unaltered.
    EXPECT_EQ(png.lastInput, image.block);
    EXPECT_EQ(U32At(*bmp, 10), 54u);
    EXPECT_EQ(I32At(*bmp, 18), 2);
    EXPECT_EQ(I32At(*bmp, 22), 2);
    EXPECT_EQ(U16At(*bmp, 28), 32);
    // Bottom row first, BGRA.
    EXPECT_EQ(U32At(*bmp, 54), 0x00778899u);
    // The picture lists its top row first, so its pixels 2 and 3 open the file's rows and pixels 0
    // and 1 follow at 62. Read low byte first, the stored B, G, R, A give 0xAARRGGBB, so the alpha
    // byte is checked too, even where it is 00.
    EXPECT_EQ(U32At(*bmp, 58), 0x01AABBCCu);
    EXPECT_EQ(U32At(*bmp, 62), 0x80112233u);
    EXPECT_EQ(U32At(*bmp, 66), 0xFF445566u);
}

// Without a decoder a PNG image cannot become a bitmap, and that has to be settled before the
// existing file is touched: its three bytes must still be there afterwards.
TEST(BmpWrite, NothingWritableLeavesTheFileAloneAndSaysSo) {
    const IconImage image = LinkedImage(test::FakePng(256, 256));
    test::TempDir dir;
    const std::string path = dir.Write("keep.bmp", Bytes{1, 2, 3});
    RecordingMessages log;
    EXPECT_FALSE(WriteBmpFile(path, image, log)); // no decoder
    EXPECT_EQ(log.shown, (std::vector<Message>{{"写位图文件出错!", path}}));
    EXPECT_EQ(test::LoadFile(path), (Bytes{1, 2, 3}));
}

// The target cannot be created in either case, once because its parent folders do not exist and
// once because a folder already has the name. Each case has its own log, so the comparison also
// proves that just one message was shown.
TEST(BmpWrite, EveryWriteFailureShowsItsMessage) {
    const IconImage image = Image32x4();
    test::TempDir dir;
    {
        RecordingMessages log;
        const std::string path = (dir / "missing/dir/x.bmp").string();
        EXPECT_FALSE(WriteBmpFile(path, image, log));
        EXPECT_EQ(log.shown, (std::vector<Message>{{"位图文件建立失败！", path}}));
    }
    {
        // A folder where the file should go cannot be replaced by it.
        RecordingMessages log;
        const std::string path = (dir / "folder.bmp").string();
        std::filesystem::create_directory(path);
        EXPECT_FALSE(WriteBmpFile(path, image, log));
        EXPECT_EQ(log.shown, (std::vector<Message>{{"位图文件建立失败！", path}}));
        EXPECT_TRUE(std::filesystem::is_directory(path));
    }
    EXPECT_EQ(I32At(image.block, 8), 64);
}

// A 4-bit 5 x 3 bitmap with a distinct table: 40 + 64 + 3 x 4 bytes of DIB.
Bytes SmallDib() {
    // The index x + 5y runs from 0 to 14, so the 15 pixels all differ and fit in 4 bits. A row of
    // 20 bits is padded to 4 bytes, which makes the DIB 116 bytes and the file built from it 130.
    return test::PackedDib(5, 3, 4, test::DistinctTable(16),
                           [](int x, int y) { return static_cast<std::uint32_t>(x + 5 * y); });
}

TEST(BmpRead, ReturnsThePackedDib) {
    const Bytes dib = SmallDib();
    // The second argument is the length of the table in bytes; 64 puts the rows at 54 + 64 = 118.
    const auto result = ParseBmp(test::BmpFile(dib, 64));
    ASSERT_TRUE((result).ok());
    EXPECT_EQ((result).value(), dib);
}

TEST(BmpRead, BitsOffsetZeroMeansRowsFollowTheTable) {
    const Bytes dib = SmallDib();
    Bytes file = test::BmpFile(dib, 64);
    // The offset 118 fits in its low byte, so clearing these two bytes makes the whole field zero.
    file[10] = file[11] = 0;
    const auto result = ParseBmp(file);
    ASSERT_TRUE((result).ok());
    EXPECT_EQ((result).value(), dib);
}

TEST(BmpRead, BitsOffsetIsFollowedPastAGap) {
    const Bytes dib = SmallDib();
    Bytes file = test::BmpFile(dib, 64);
    file.insert(file.begin() + 118, {0xEE, 0xEE, 0xEE, 0xEE}); // 4 bytes nobody reads
    // The offset moves from 118 to 122 with the rows. The result still has to equal the original
    // DIB, because in a packed DIB the rows follow the table with no gap.
    file[10] = 122;
    const auto result = ParseBmp(file);
    ASSERT_TRUE((result).ok());
    EXPECT_EQ((result).value(), dib);
}

// The table of a 24-bit file names no pixel's colour: the DIB has none.
TEST(BmpRead, TwentyFourBitWithThreeColoursUsedSkipsItsTable) {
    test::InfoHeader h;
    h.width = 1;
    h.height = 1;
    h.bitCount = 24;
    h.coloursUsed = 3;
    Bytes dib = test::HeaderBytes(h);
    // Three entries of 4 bytes each, which puts the rows at 54 + 12 = 66 in the file.
    for (int i = 0; i < 12; ++i) {
        dib.push_back(static_cast<std::uint8_t>(i));
    }
    // One pixel of three bytes and one padding byte.
    dib.insert(dib.end(), {0x10, 0x20, 0x30, 0});
    const auto result = ParseBmp(test::BmpFile(dib, 12));
    ASSERT_TRUE((result).ok()) << result.error().detail;
    // The count has to be cleared together with the table. If it stayed 3, DibBits would place the
    // rows at 52 instead of 40, past the only row.
    h.coloursUsed = 0;
    Bytes expected = test::HeaderBytes(h);
    expected.insert(expected.end(), {0x10, 0x20, 0x30, 0});
    EXPECT_EQ((result).value(), expected);
}

// Rows top-down in the file come out bottom-up, with a positive height.
TEST(BmpRead, TopDownBitmapIsReadBottomUp) {
    test::InfoHeader h;
    h.width = 2;
    h.height = -2;
    h.bitCount = 24;
    Bytes dib = test::HeaderBytes(h);
    // Two pixels take 6 bytes and two padding bytes complete the row. Whole rows change places,
    // while the bytes inside a row keep their order.
    const Bytes top = {1, 2, 3, 4, 5, 6, 0, 0}, bottom = {7, 8, 9, 10, 11, 12, 0, 0};
    dib.insert(dib.end(), top.begin(), top.end());
    dib.insert(dib.end(), bottom.begin(), bottom.end());
    const auto result = ParseBmp(test::BmpFile(dib, 0));
    ASSERT_TRUE((result).ok()) << result.error().detail;
    h.height = 2;
    Bytes expected = test::HeaderBytes(h);
    expected.insert(expected.end(), bottom.begin(), bottom.end());
    expected.insert(expected.end(), top.begin(), top.end());
    EXPECT_EQ((result).value(), expected);
}

// The file is a function, so its bytes are built when the case runs and can start from a good
// file.
struct BmpFailureCase {
    const char* what;
    std::function<Bytes()> file;
    const char* message;
    // With -1 no allocation is made to fail; 0 fails the one for the header and 1 the one for
    // table and rows.
    int failAllocation = -1;
};

// Writes the value low byte first, as BMP fields are stored. The buffer is taken by value, so
// calls can be nested and the caller's bytes stay as they were. The patched range has to lie
// inside the buffer, which is not extended.
Bytes Patched(Bytes b, std::size_t at, std::uint32_t v, int bytes = 4) {
    for (int i = 0; i < bytes; ++i) {
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    return b;
}

// Which message appears depends on the part being read, so the offsets matter. Within the info
// header at 14, width is at 4, height at 8, bit count at 14, compression at 16 and colours used at
// 32.
TEST(BmpRead, EveryFailureShowsItsMessageWithThePathAsCaption) {
    const auto good = [] { return test::BmpFile(SmallDib(), 64); };
    // File header at 0, info header at 14, table at 54, rows at 118.
    const BmpFailureCase cases[] = {
        {"empty file", [] { return Bytes{}; }, "读位图文件头出错!"},
        {"13-byte file",
         [&] {
             Bytes b = good();
             // One byte short of the 14-byte file header.
             b.resize(13);
             return b;
         },
         "读位图文件头出错!"},
        {"not BM", [&] { return Patched(good(), 0, 'B' | 'A' << 8, 2); }, "未知的位图格式文件!"},
        {"an icon", [] { return Bytes{0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 4, 0}; },
         "未知的位图格式文件!"},
        {"reserved 1", [&] { return Patched(good(), 6, 1, 2); }, "未知的位图格式文件!"},
        {"reserved 2", [&] { return Patched(good(), 8, 1, 2); }, "未知的位图格式文件!"},
        {"info header cut",
         [&] {
             Bytes b = good();
             b.resize(14 + 39);
             return b;
         },
         "读位图文件信息头出错!"},
        {"OS/2 header", [&] { return Patched(good(), 14, 12); }, "OS/2风格的位图不支持!"},
        {"OS/2 2.x header", [&] { return Patched(good(), 14, 64); }, "OS/2风格的位图不支持!"},
        {"header of no known size", [&] { return Patched(good(), 14, 100); },
         "OS/2风格的位图不支持!"},
        {"PNG pixel data", [&] { return Patched(Patched(good(), 14 + 16, 5), 14 + 14, 0, 2); },
         "未知的位图格式文件!"},
        {"JPEG pixel data", [&] { return Patched(Patched(good(), 14 + 16, 4), 14 + 14, 0, 2); },
         "未知的位图格式文件!"},
        {"table cut",
         [&] {
             Bytes b = good();
             // The table loses its last byte and the rows are gone too, so the table has to be
             // reported first.
             b.resize(54 + 63);
             return b;
         },
         "读位图颜色表出错!"},
        {"absurd colours used", [&] { return Patched(good(), 14 + 32, 0xFFFFFFFFu); },
         "读位图颜色表出错!"},
        {"bits offset with top bit set", [&] { return Patched(good(), 10, 0x80000000u); },
         "位图文件大小定位出错!"},
        {"rows cut",
         [&] {
             Bytes b = good();
             // Five 4-bit pixels need only 3 of a row's 4 bytes, so the byte removed is padding. A
             // row still has to be complete with its padding.
             b.pop_back();
             return b;
         },
         "读位图文件出错!"},
        {"bits offset past the end", [&] { return Patched(good(), 10, 5000); }, "读位图文件出错!"},
        {"absurd height", [&] { return Patched(good(), 14 + 8, 0x7FFFFFFF); }, "读位图文件出错!"},
        {"absurd width", [&] { return Patched(good(), 14 + 4, 0x7FFFFFFF); }, "读位图文件出错!"},
        {"row of more than 4 GiB",
         [&] { return Patched(Patched(good(), 14 + 4, 0x7FFFFFFF), 14 + 14, 24, 2); },
         "读位图文件出错!"},
        {"run-length stream that runs past its row",
         [] {
             // A 4-bit RLE bitmap of 16 x 16 whose last row has a run of 17.
             test::InfoHeader h;
             h.width = 16;
             h.height = 16;
             h.bitCount = 4;
             // Compression 2 is the 4-bit run-length coding.
             h.compression = 2;
             Bytes dib = test::HeaderBytes(h);
             for (const auto& e : test::DistinctTable(16)) {
                 dib.insert(dib.end(), {e.b, e.g, e.r, e.a});
             }
             for (int row = 0; row < 15; ++row) {
                 // A run of 16 pixels alternating between indices 1 and 2, then the pair 0, 0 that
                 // ends the row. Fifteen correct rows bring the decoder to the last one.
                 dib.insert(dib.end(), {16, 0x12, 0, 0});
             }
             // Seventeen pixels in a row of 16, then the pair 0, 1 that marks the end of the
             // bitmap.
             dib.insert(dib.end(), {17, 0x12, 0, 1});
             return test::BmpFile(dib, 64);
         },
         "读位图文件出错!"},
        {"no memory for the header", good, "位图内存重新分配出错!", 0},
        {"no memory for table and rows", good, "重新分配位图信息头所需内存失败!", 1},
    };
    test::TempDir dir;
    int n = 0;
    for (const auto& c : cases) {
        // The number gives each case a path of its own, so the caption identifies the file of that
        // case.
        const std::string path = dir.Write("case" + std::to_string(n++) + ".bmp", c.file());
        RecordingMessages log;
        BmpReadOptions options;
        options.failAllocation = c.failAllocation;
        EXPECT_FALSE(ReadBmpFile(path, log, options)) << c.what;
        EXPECT_EQ(log.shown, (std::vector<Message>{{c.message, path}})) << c.what;
    }
    // A missing file needs its own check because the loop above creates a file for each case.
    RecordingMessages log;
    const std::string missing = (dir / "missing.bmp").string();
    EXPECT_FALSE(ReadBmpFile(missing, log));
    EXPECT_EQ(log.shown, (std::vector<Message>{{"打开位图文件出错!", missing}}));
}

// Each length from 0 to 129 of the 130-byte file has to be refused; the loop stops before the full
// length, which parses.
TEST(BmpRead, EveryTruncationFailsCleanly) {
    const Bytes file = test::BmpFile(SmallDib(), 64);
    for (std::size_t n = 0; n < file.size(); ++n) {
        ASSERT_TRUE(!(ParseBmp(ByteView(file).first(n))).ok()) << n;
    }
}

// 24-bit 100 x 50: red = x, green = y.
Bytes Bitmap100x50() {
    return test::BmpFile(
        test::PackedDib(100, 50, 24, {},
                        [](int x, int y) { return static_cast<std::uint32_t>(x << 16 | y << 8); }),
        0);
}

// The import replaces the picture but keeps the image's own format, so the 100 x 50 source at 24
// bits ends up as 32 x 32 at 4 bits.
TEST(BmpImport, TwentyFourBitBitmapIntoA32x32FourBitImage) {
    test::TempDir dir;
    const std::string path = dir.Write("in.bmp", Bitmap100x50());
    IconImage image = Image32x4();
    RecordingMessages log;
    ASSERT_TRUE(ImportBmpIntoImage(path, image, true, log));
    EXPECT_TRUE(log.shown.empty());
    const Bytes& b = image.block;
    ASSERT_EQ(b.size(), 744u); // 40 + 64 + 512 + 128
    EXPECT_EQ(U32At(b, 0), 40u);
    EXPECT_EQ(I32At(b, 4), 32);
    // The height is doubled again because the block carries a mask once more.
    EXPECT_EQ(I32At(b, 8), 64);
    EXPECT_EQ(U16At(b, 12), 1);
    EXPECT_EQ(U16At(b, 14), 4);
    EXPECT_EQ(U32At(b, 20), 0u); // image size
    EXPECT_EQ(U32At(b, 32), 0u); // colours used
    // A 24-bit source brings no table, so the block gets the default palette, stored blue, green,
    // red.
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(b[40 + 4 * i], DefaultPalette16()[i].blue);
        EXPECT_EQ(b[40 + 4 * i + 1], DefaultPalette16()[i].green);
        EXPECT_EQ(b[40 + 4 * i + 2], DefaultPalette16()[i].red);
    }
    EXPECT_TRUE(std::all_of(b.begin() + 616, b.end(), [](std::uint8_t v) { return v == 0; }))
        << "every pixel opaque";
    EXPECT_EQ(image.width, 32u);
    EXPECT_EQ(image.height, 32u);
    EXPECT_EQ(image.colourBits, 4u);
    EXPECT_EQ(image.colourRows, 104u);
    // The mask follows the colour rows: 40 + 64 = 104, and 104 + 512 = 616.
    EXPECT_EQ(image.maskRows, 616u);
    // An image given nothing but the new bytes has to link as well, so the block is complete
    // without the fields set during the import.
    IconImage relinked;
    relinked.block = b;
    EXPECT_TRUE(LinkIconImage(relinked));
}

TEST(BmpImport, FailedReadLeavesTheImageAsItWas) {
    IconImage image = Image32x4();
    const Bytes before = image.block;
    test::TempDir dir;
    RecordingMessages log;
    const std::string missing = (dir / "none.bmp").string();
    EXPECT_FALSE(ImportBmpIntoImage(missing, image, true, log));
    EXPECT_EQ(image.block, before);
    EXPECT_EQ(log.shown, (std::vector<Message>{{"打开位图文件出错!", missing}}));
    // A bitmap that the reader refuses part way (a run-length stream that stops in
    // its first row) leaves it too.
    test::InfoHeader h;
    h.width = 4;
    h.height = 1;
    h.bitCount = 8;
    h.compression = 1;
    Bytes dib = test::HeaderBytes(h);
    // A table of 256 black entries, 4 bytes each.
    dib.resize(40 + 1024, 0);
    // A run of two pixels of index 1 in a row of four, with nothing after it.
    dib.insert(dib.end(), {2, 1});
    const std::string odd = dir.Write("odd.bmp", test::BmpFile(dib, 1024));
    // The log keeps adding messages, so the first failure is cleared before the second is
    // compared.
    log.shown.clear();
    EXPECT_FALSE(ImportBmpIntoImage(odd, image, true, log));
    EXPECT_EQ(log.shown, (std::vector<Message>{{"读位图文件出错!", odd}}));
    EXPECT_EQ(image.block, before);
    EXPECT_FALSE(SetImageFromDib(image, {}, true));
    EXPECT_EQ(image.block, before);
}

TEST(BmpImport, EmptySetGetsAnImageInTheBitmapsOwnFormat) {
    test::TempDir dir;
    RecordingMessages log;
    IconSet set = MakeUntitledSet();
    ASSERT_TRUE(ImportBmpIntoSet(dir.Write("in.bmp", Bitmap100x50()), set, true, log));
    ASSERT_EQ(set.ImageCount(), 1u);
    EXPECT_EQ(set.images[0].width, 100u);
    EXPECT_EQ(set.images[0].height, 50u);
    EXPECT_EQ(set.images[0].colourBits, 24u);
    // Each row has 300 colour bytes and 16 mask bytes, since 100 mask bits are padded to 128. The
    // block is 15840 bytes.
    EXPECT_EQ(set.images[0].BlockSize(), 40u + (300u + 16u) * 50u);
    // Too big for an icon: scaled to fit 256 keeping its proportions.
    IconSet big = MakeUntitledSet();
    const Bytes wide =
        test::BmpFile(test::PackedDib(600, 300, 8, test::DistinctTable(256), {}), 1024);
    ASSERT_TRUE(ImportBmpIntoSet(dir.Write("wide.bmp", wide), big, true, log));
    EXPECT_EQ(big.images[0].width, 256u);
    // The width 600 becomes 256, and the height follows as 300 x 256 / 600 = 128.
    EXPECT_EQ(big.images[0].height, 128u);
    EXPECT_EQ(big.images[0].colourBits, 8u);
    // A set with images imports into its first one.
    IconSet two;
    two.images = {Image32x4(), Image32x4()};
    ASSERT_TRUE(ImportBmpIntoSet(dir.Write("in2.bmp", Bitmap100x50()), two, true, log));
    EXPECT_EQ(two.ImageCount(), 2u);
    // 744 bytes means the first image kept 32 x 32 at 4 bits instead of taking the bitmap's
    // format, as the image of an empty set does.
    EXPECT_EQ(two.images[0].BlockSize(), 744u);
    EXPECT_TRUE(log.shown.empty());
}

// The item is the full 744 bytes, with the mask rows still behind the colour rows. Its header
// gives a height of 32, which covers the colour rows alone.
TEST(Clipboard, ItemIsTheBlockWithItsHeightHalved) {
    const IconImage image = Image32x4();
    test::RecordingClipboard clipboard;
    ASSERT_TRUE(CopyImageToClipboard(image, clipboard, nullptr));
    ASSERT_EQ(clipboard.dibs.size(), 1u);
    const Bytes& item = clipboard.dibs[0];
    ASSERT_EQ(item.size(), 744u);
    EXPECT_EQ(I32At(item, 8), 32);
    Bytes expected = image.block;
    // 64 fits in the low byte of the height, so changing one byte halves the field.
    expected[8] = 32;
    EXPECT_EQ(item, expected);
    EXPECT_EQ(clipboard.opens, 1);
    EXPECT_EQ(clipboard.closes, 1);
    EXPECT_EQ(I32At(image.block, 8), 64);
}

// A close belongs to each successful open and to nothing else. A refused open must leave the
// clipboard neither closed nor emptied, while a failure after the open still has to end in one
// close.
TEST(Clipboard, FailuresCloseWhatWasOpened) {
    const IconImage image = Image32x4();
    {
        test::RecordingClipboard c;
        c.openSucceeds = false;
        EXPECT_FALSE(CopyImageToClipboard(image, c, nullptr));
        EXPECT_EQ(c.closes, 0);
        EXPECT_FALSE(c.emptied);
    }
    {
        test::RecordingClipboard c;
        c.emptySucceeds = false;
        EXPECT_FALSE(CopyImageToClipboard(image, c, nullptr));
        EXPECT_EQ(c.closes, 1);
        EXPECT_TRUE(c.dibs.empty());
    }
    {
        test::RecordingClipboard c;
        // An earlier item makes the emptying visible: after the failed copy the clipboard is empty
        // and no longer holds the old contents.
        c.dibs.push_back(Bytes{1});
        EXPECT_FALSE(CopyImageToClipboard(IconImage{}, c, nullptr));
        EXPECT_TRUE(c.emptied) << "emptied before the image is looked at";
        EXPECT_TRUE(c.dibs.empty());
        EXPECT_EQ(c.closes, 1);
    }
}

TEST(Clipboard, PngImageGoesAsA32BitDib) {
    const IconImage image = LinkedImage(test::FakePng(256, 256));
    test::ScriptedPng png;
    png.picture = RgbaImage{2, 2, {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u}};
    test::RecordingClipboard c;
    ASSERT_TRUE(CopyImageToClipboard(image, c, &png));
    const Bytes& item = c.dibs.at(0);
    ASSERT_EQ(item.size(), 40u + 16u + 8u); // header, 2 rows of 8, 2 opaque mask rows
    EXPECT_EQ(I32At(item, 4), 2);
    EXPECT_EQ(I32At(item, 8), 2);
    EXPECT_EQ(U16At(item, 14), 32);
    EXPECT_EQ(U32At(item, 40), 0xFF000003u);
    // Offset 52 is 40 + 8 + 4, the right pixel of the top row, which is stored second. Offset 40
    // is the left pixel of the bottom row.
    EXPECT_EQ(U32At(item, 52), 0xFF000002u);
    EXPECT_FALSE(CopyImageToClipboard(image, c, nullptr));
}

} // namespace
} // namespace carvel
