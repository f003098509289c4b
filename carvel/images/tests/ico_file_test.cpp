/*
 * Tests how icon images are linked, parsed from ICO bytes, written back and streamed. Helper
 * blocks of known byte size are wrapped by test::IcoFile, parsed into an IconSet and serialised
 * again, which lets the tests state their expectations as fixed offsets. The failure tests damage
 * a good file at one place and check the error, or the message shown with the file's path. The
 * stream tests take ParseIco and SerializeIco as the reference that IcoImageStream has to match. A
 * change to the size of a helper block therefore moves offsets throughout the tests.
 */
#include "carvel/images/ico_constants.h"
#include "carvel/images/ico_file.h"
#include "carvel/testing/format_support.h"
#include "carvel/testing/recording_messages.h"
#include "carvel/testing/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace carvel {
namespace {

using test::Bgra;
using test::I32At;
using test::Message;
using test::RecordingMessages;
using test::U16At;
using test::U32At;

// 16 x 16 x 4 bits: 40 + 64 + 16 x 8 + 16 x 4 = 296 bytes.
Bytes Block16x4() {
    Bytes b = test::IconBlock(
        16, 16, 4, test::DistinctTable(16),
        [](int x, int y) { return static_cast<std::uint32_t>((x ^ y) & 15); },
        [](int x, int) { return x < 2; });
    // 192 is 128 colour bytes plus 64 mask bytes. The value must not be 0, or the write test could
    // not tell a zeroed size field from an untouched one. It fits one byte, so patching byte 20
    // alone is enough there too.
    b[20] = 0xC0; // image size 192, as icon editors leave it
    return b;
}
// 32 x 32 x 8 bits: 40 + 1024 + 32 x 32 + 32 x 4 = 2216 bytes.
Bytes Block32x8() {
    Bytes b = test::IconBlock(32, 32, 8, test::DistinctTable(256), [](int x, int y) {
        return static_cast<std::uint32_t>(x + 8 * y) & 255;
    });
    // Byte 21 is the second byte of the little-endian field at 20, so 4 here means 4 x 256 = 1024.
    // This block counts its colour rows alone, without the 128 mask bytes.
    b[21] = 0x04; // image size 1024
    return b;
}

// A refusal is recorded as a non-fatal failure and the caller goes on with an empty set. A test
// that indexes images must therefore assert the image count first, or it would read past the end
// of the vector.
IconSet ParseOrFail(const Bytes& file) {
    auto result = ParseIco(file, "test.ico");
    if (auto* failure = (result ? nullptr : &result.error())) {
        ADD_FAILURE() << "refused: " << failure->detail;
        return {};
    }
    return std::move(result).value();
}

TEST(IconSet, UntitledSetHasNoImages) {
    const IconSet set = MakeUntitledSet();
    EXPECT_EQ(set.iconFilePath, "Untitled");
    EXPECT_EQ(set.modulePath, "");
    EXPECT_EQ(set.ImageCount(), 0u);
}

// The row fields are byte offsets into the block. Colour rows start after the 40-byte header and
// 16 table entries of 4 bytes, at 104; mask rows follow 16 colour rows of 8 bytes, at 232. The
// height in the block header covers colour and mask together, 32 here, and is halved to 16.
TEST(IconSet, LinkFillsFieldsFromTheBlockHeader) {
    IconImage image;
    image.block = Block16x4();
    ASSERT_TRUE(LinkIconImage(image));
    EXPECT_EQ(image.width, 16u);
    EXPECT_EQ(image.height, 16u);
    EXPECT_EQ(image.colourBits, 4u);
    EXPECT_EQ(image.colourRows, 40u + 64u);
    EXPECT_EQ(image.maskRows, 40u + 64u + 128u);
    EXPECT_FALSE(image.png);
}

// Each case overwrites one header field of a valid block of 296 bytes, so a refusal can be put
// down to that field. Width 17 pads a 4-bit row from 8 to 12 bytes and needs 40 + 64 + 192 + 64 =
// 360 bytes. Height 34 means 17 rows and needs 104 + 136 + 68 = 308 bytes.
TEST(IconSet, LinkRefusesBlocksThatCannotHoldWhatTheyAnnounce) {
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        int bytes;
    };
    const Case cases[] = {
        {"header size 12", 0, 12, 4},
        {"header size 124", 0, 124, 4},
        {"width 0", 4, 0, 4},
        {"negative width", 4, 0xFFFFFFF0, 4},
        {"absurd width", 4, 0x7FFFFFFF, 4},
        {"height 1 (no rows)", 8, 1, 4},
        {"negative height", 8, 0xFFFFFFE0, 4},
        {"absurd height", 8, 0x7FFFFFFE, 4},
        {"wider than the block", 4, 17, 4},
        {"taller than the block", 8, 34, 4},
        {"planes 0", 12, 0, 2},
        {"planes 2", 12, 2, 2},
        {"3 bits", 14, 3, 2},
        {"bit count 0", 14, 0, 2},
        {"64 bits", 14, 64, 2},
        {"colours used 300", 32, 300, 4},
    };
    for (const auto& c : cases) {
        IconImage image;
        image.block = Block16x4();
        // Writes the value low byte first, over the width of the field only. Planes at 12 and bit
        // count at 14 are neighbours of 2 bytes, so a 4-byte write for the planes would also clear
        // the bit count and hide which check refused the block.
        for (int i = 0; i < c.bytes; ++i) {
            image.block[c.at + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(c.value >> (8 * i));
        }
        EXPECT_FALSE(LinkIconImage(image)) << c.what;
    }
    IconImage shortBlock;
    shortBlock.block = Block16x4();
    shortBlock.block.pop_back(); // one mask byte missing
    EXPECT_FALSE(LinkIconImage(shortBlock));
    IconImage empty;
    EXPECT_FALSE(LinkIconImage(empty));
    IconImage longer;
    longer.block = Block16x4();
    longer.block.resize(400, 0xEE); // trailing bytes are harmless
    EXPECT_TRUE(LinkIconImage(longer));
}

TEST(IconSet, PngStreamTakesSizeFromItsHeaderAndGetsNoViews) {
    IconImage image;
    image.block = test::FakePng(256, 256);
    EXPECT_TRUE(IsPngStream(image.block));
    ASSERT_TRUE(LinkIconImage(image));
    EXPECT_TRUE(image.png);
    EXPECT_EQ(image.width, 256u);
    EXPECT_EQ(image.height, 256u);
    EXPECT_EQ(image.colourBits, 32u);
    EXPECT_EQ(image.colourRows, 0u);
    EXPECT_EQ(image.maskRows, 0u);
    // A PNG keeps its width in bytes 16 to 19 and its height in bytes 20 to 23. With 20 bytes left
    // the width is still there but the height is gone, so linking has to check the length before
    // it reads the size.
    image.block.resize(20); // cut inside IHDR
    EXPECT_FALSE(LinkIconImage(image));
    EXPECT_FALSE(IsPngStream(Block16x4()));
}

// The directory ends at 6 + 2 x 16 = 38, where the first block starts; the second starts at 38 +
// 296 = 334. Inside an entry the block size is at +8 and the block offset at +12, positions the
// later tests patch by number.
TEST(IcoWrite, TwoImagesGetDirectoryAndZeroedImageSizes) {
    const IconSet set = ParseOrFail(test::IcoFile({Block16x4(), Block32x8()}));
    ASSERT_EQ(set.ImageCount(), 2u);
    const Bytes out = SerializeIco(set);
    ASSERT_EQ(out.size(), 6u + 32u + 296u + 2216u);
    EXPECT_EQ(U16At(out, 0), 0);
    EXPECT_EQ(U16At(out, 2), 1);
    EXPECT_EQ(U16At(out, 4), 2);
    // Entry 0 at 6: 16, 16, 16 colours, 0, planes 1, 4 bits, 296 bytes at 38.
    EXPECT_EQ(out[6], 16);
    EXPECT_EQ(out[7], 16);
    EXPECT_EQ(out[8], 16);
    EXPECT_EQ(out[9], 0);
    EXPECT_EQ(U16At(out, 10), 1);
    EXPECT_EQ(U16At(out, 12), 4);
    EXPECT_EQ(U32At(out, 14), 296u);
    EXPECT_EQ(U32At(out, 18), 38u);
    // Entry 1 at 22: 32, 32, 0 colours (8 bits), planes 1, 8 bits, 2216 bytes at 334.
    EXPECT_EQ(out[22], 32);
    EXPECT_EQ(out[23], 32);
    EXPECT_EQ(out[24], 0);
    EXPECT_EQ(U16At(out, 26), 1);
    EXPECT_EQ(U16At(out, 28), 8);
    EXPECT_EQ(U32At(out, 30), 2216u);
    EXPECT_EQ(U32At(out, 34), 38u + 296u);
    EXPECT_EQ(ImageFileOffset(set, 0), 38u);
    EXPECT_EQ(ImageFileOffset(set, 1), 334u);
    // Both written headers have image size 0; the blocks in memory keep theirs.
    EXPECT_EQ(U32At(out, 38 + 20), 0u);
    EXPECT_EQ(U32At(out, 334 + 20), 0u);
    EXPECT_EQ(U32At(set.images[0].block, 20), 192u);
    EXPECT_EQ(U32At(set.images[1].block, 20), 1024u);
    // Everything else of the blocks is written as it is.
    Bytes expected0 = Block16x4();
    expected0[20] = 0;
    EXPECT_TRUE(std::equal(expected0.begin(), expected0.end(), out.begin() + 38));
}

// The colour count is a single byte holding 2 to the power of the depth. At 8 bits that would be
// 256, which does not fit and is written as 0, the same as for depths without a colour table.
TEST(IcoWrite, ColourCountFollowsDepth) {
    struct Case {
        int bits;
        std::uint8_t colours;
    };
    for (const Case c :
         {Case{1, 2}, Case{4, 16}, Case{8, 0}, Case{16, 0}, Case{24, 0}, Case{32, 0}}) {
        IconSet set;
        IconImage image;
        // A table is built for depths up to 8 bits, with 1 << bits entries: 2, 16 or 256. Deeper
        // images get an empty one.
        image.block =
            test::IconBlock(8, 8, c.bits, test::DistinctTable(c.bits <= 8 ? 1 << c.bits : 0), {});
        ASSERT_TRUE(LinkIconImage(image));
        set.images.push_back(image);
        const Bytes out = SerializeIco(set);
        EXPECT_EQ(out[8], c.colours) << c.bits << " bits";
        EXPECT_EQ(U16At(out, 12), c.bits);
    }
}

// A set without images is valid to write: the header alone, type 1 and count 0. This differs from
// a refused set, for which SerializeIco returns no bytes at all.
TEST(IcoWrite, ZeroImageSetIsTheBareHeader) {
    const IconSet set = MakeUntitledSet();
    EXPECT_EQ(SerializeIco(set), (Bytes{0, 0, 1, 0, 0, 0}));
    test::TempDir dir;
    RecordingMessages log;
    const std::string path = (dir / "empty.ico").string();
    EXPECT_TRUE(WriteIcoFile(set, path, log));
    EXPECT_TRUE(log.shown.empty());
    EXPECT_EQ(test::LoadFile(path), (Bytes{0, 0, 1, 0, 0, 0}));
    // And it reads back as a set with no images and no message.
    const auto back = ReadIcoFile(path, log);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ImageCount(), 0u);
    EXPECT_EQ(back->iconFilePath, path);
    EXPECT_TRUE(log.shown.empty());
}

// A directory entry has one byte each for width and height, so 256 is stored as 0. Reading must
// take the size from the block header, and writing must turn 256 back into 0 instead of failing on
// it.
TEST(IcoRead, DirectorySizeIsIgnoredForA256Image) {
    // 256 x 256 x 1 bit: 40 + 8 + 256 x 32 + 256 x 32 bytes; the directory says 0 x 0.
    const Bytes block = test::IconBlock(256, 256, 1, test::DistinctTable(2), {});
    const Bytes file = test::IcoFile({block});
    ASSERT_EQ(file[6], 0);
    ASSERT_EQ(file[7], 0);
    const IconSet set = ParseOrFail(file);
    ASSERT_EQ(set.ImageCount(), 1u);
    EXPECT_EQ(set.images[0].width, 256u);
    EXPECT_EQ(set.images[0].height, 256u);
    const Bytes out = SerializeIco(set);
    EXPECT_EQ(out[6], 0);
    EXPECT_EQ(out[7], 0);
}

// The patched bytes all lie in the directory entry at 6 to 21, while the block from 22 on is
// untouched. The entry's size and offset at 14 and 18 stay correct, since those are what the
// reader needs to find the block.
TEST(IcoRead, DirectoryNeverDecidesWidthHeightOrDepth) {
    Bytes file = test::IcoFile({Block16x4()});
    file[6] = 48;  // width
    file[7] = 3;   // height
    file[8] = 0;   // colour count
    file[10] = 9;  // planes
    file[12] = 32; // bit count
    const IconSet set = ParseOrFail(file);
    ASSERT_EQ(set.ImageCount(), 1u);
    EXPECT_EQ(set.images[0].width, 16u);
    EXPECT_EQ(set.images[0].height, 16u);
    EXPECT_EQ(set.images[0].colourBits, 4u);
}

// A PNG block has no DIB header, so the writer must not clear an image size at byte 20 as it does
// for the other blocks: that would damage the stream. The entry still needs planes and depth,
// given as 1 and 32.
TEST(IcoRead, PngImageIsKeptAndWrittenByteForByte) {
    const Bytes png = test::FakePng(256, 256);
    const IconSet set = ParseOrFail(test::IcoFile({Block16x4(), png}));
    ASSERT_EQ(set.ImageCount(), 2u);
    EXPECT_EQ(set.images[1].block, png);
    const Bytes out = SerializeIco(set);
    const std::size_t at = 6 + 32 + 296;
    EXPECT_EQ(U32At(out, 34), at);
    EXPECT_TRUE(std::equal(png.begin(), png.end(), out.begin() + static_cast<long>(at)));
    EXPECT_EQ(out[22], 0); // 256 as 0
    EXPECT_EQ(out[23], 0);
    EXPECT_EQ(out[24], 0);
    EXPECT_EQ(U16At(out, 26), 1);
    EXPECT_EQ(U16At(out, 28), 32);
}

TEST(IcoRead, RecordsThePathsOfTheSet) {
    const IconSet set = ParseOrFail(test::IcoFile({Block16x4()}));
    EXPECT_EQ(set.iconFilePath, "test.ico");
    EXPECT_EQ(set.modulePath, "");
}

// Every message of the reader, with the file path as caption.
struct ReadFailureCase {
    const char* what;
    // A function rather than the bytes themselves, so a case's file is built when its turn comes.
    std::function<Bytes()> file;
    const char* message;
    // Zero-based number of the allocation that is made to fail; -1 lets them all succeed. The
    // cases below depend on the reader's order: 0 is the set, 1 the images, 2 the directory and 4
    // the second block. An allocation added or moved in the reader shifts these numbers.
    int failAllocation = -1;
};

// Takes the bytes by value and returns the changed copy, so calls can be nested to patch several
// fields. The position must leave room for 4 bytes, as nothing checks it.
Bytes WithU32(Bytes b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    return b;
}

// The cases follow the reader's stages: header, directory, block position, block content, linking,
// then allocation. Neighbouring values fall into different stages. A size of 2217 for the second
// block runs one byte past the file and fails the read, while 295 for the first block reads well
// and fails only when linked, because its header needs 296.
TEST(IcoRead, EveryFailureShowsItsMessageWithThePathAsCaption) {
    const auto good = [] { return test::IcoFile({Block16x4(), Block32x8()}); };
    const ReadFailureCase cases[] = {
        {"empty file", [] { return Bytes{}; }, "读图标文件头时出错!"},
        {"five-byte header",
         [] {
             return Bytes{0, 0, 1, 0, 1};
         },
         "读图标文件头时出错!"},
        {"cursor file", [] { return Bytes{0, 0, 2, 0, 0, 0}; }, "读图标文件头时出错!"},
        {"reserved not 0", [] { return Bytes{1, 0, 1, 0, 0, 0}; }, "读图标文件头时出错!"},
        {"a bitmap", [] { return Bytes{'B', 'M', 1, 0, 0, 0}; }, "读图标文件头时出错!"},
        {"directory cut short",
         [&] {
             Bytes b = good();
             // Keeps the header and first entry, 22 bytes, plus 4 bytes of the second entry,
             // although the header announces two images.
             b.resize(6 + 20);
             return b;
         },
         "读图标文件时出错!"},
        {"65535 images in a 6-byte file", [] { return Bytes{0, 0, 1, 0, 0xFF, 0xFF}; },
         "读图标文件时出错!"},
        {"offset with top bit set", [&] { return WithU32(good(), 34, 0x80000000u); },
         "图标内容定位时出错!"},
        {"offset past the end", [&] { return WithU32(good(), 34, 100000u); }, "读图标内容出错!"},
        {"size past the end", [&] { return WithU32(good(), 30, 2217u); }, "读图标内容出错!"},
        // 4 GiB cannot be held for a file of a few hundred bytes: the block is never
        // allocated, so the read never starts.
        {"absurd size", [&] { return WithU32(good(), 14, 0xFFFFFFFFu); }, "图标内存重新分配出错!"},
        {"last block cut short",
         [&] {
             Bytes b = good();
             b.pop_back();
             return b;
         },
         "读图标内容出错!"},
        {"block smaller than its header says", [&] { return WithU32(good(), 14, 295u); },
         "图标内部格式转换出错!"},
        {"block of 3-bit pixels",
         [&] {
             Bytes b = good();
             // The first block starts at 38 and its bit count lies 14 bytes in. The block is still
             // read in full, so linking is what refuses it.
             b[38 + 14] = 3;
             return b;
         },
         "图标内部格式转换出错!"},
        {"block of 10 bytes", [&] { return WithU32(good(), 14, 10u); }, "图标内部格式转换出错!"},
        {"no memory for the set", good, "图标分配内存时出错!", 0},
        {"no memory for the images", good, "图标内存重新分配出错!", 1},
        {"no memory for the directory", good, "图标文件内存重新分配出错!", 2},
        {"no memory for the second block", good, "图标内存重新分配出错!", 4},
    };
    test::TempDir dir;
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = dir.Write("case" + std::to_string(n++) + ".ico", c.file());
        RecordingMessages log;
        IcoReadOptions options;
        options.failAllocation = c.failAllocation;
        EXPECT_EQ(ReadIcoFile(path, log, options), nullptr) << c.what;
        // Comparing the whole list also proves that exactly one message was shown, not a second
        // one from a caller further up.
        EXPECT_EQ(log.shown, (std::vector<Message>{{c.message, path}})) << c.what;
    }
    RecordingMessages log;
    const std::string missing = (dir / "missing.ico").string();
    EXPECT_EQ(ReadIcoFile(missing, log), nullptr);
    EXPECT_EQ(log.shown, (std::vector<Message>{{"图标文件打开时出错!", missing}}));
    // The sink collects messages, so the one for the missing file must go before at(0) can speak
    // for the next call.
    log.shown.clear();
    EXPECT_EQ(ReadIcoFile((dir / "").string(), log), nullptr) << "a directory";
    EXPECT_EQ(log.shown.at(0).text, "图标文件打开时出错!");
}

// The format lets two entries name one block; each image gets its own copy of it.
TEST(IcoRead, EntriesThatShareOneBlockAreEachRead) {
    Bytes file = test::IcoFile({Block16x4(), Block32x8()});
    // The inner call moves entry 0's offset from 38 to 334, the outer one changes its size from
    // 296 to 2216. Its directory size still says 16 x 16, so the width of 32 expected below can
    // only come from the block.
    file = WithU32(WithU32(file, 18, 334u), 14, 2216u); // entry 0 names entry 1's block
    const auto set = ParseIco(file, "shared.ico");
    ASSERT_TRUE(set) << set.error().detail;
    ASSERT_EQ(set->ImageCount(), 2u);
    EXPECT_EQ(set->images[0].block, Bytes(file.begin() + 334, file.end()));
    EXPECT_EQ(set->images[1].block, set->images[0].block);
    EXPECT_EQ(set->images[0].width, 32u);
}

// SetResizeFailed and BlockAllocFailed share one text, so a test that looks at the message alone
// cannot tell them apart; compare the code where that matters.
TEST(IcoRead, MessagesOfTheErrorCodes) {
    EXPECT_STREQ(IcoReadMessage(IcoReadError::OpenFailed), "图标文件打开时出错!");
    EXPECT_STREQ(IcoReadMessage(IcoReadError::SetResizeFailed), "图标内存重新分配出错!");
    EXPECT_STREQ(IcoReadMessage(IcoReadError::BlockAllocFailed), "图标内存重新分配出错!");
    EXPECT_STREQ(IcoReadMessage(IcoReadError::LinkFailed), "图标内部格式转换出错!");
}

// The last block ends at the last byte of the file, so every shorter length, 0 included, cuts
// something that is needed. The whole file is parsed at the end to show that the failures come
// from the cut.
TEST(IcoRead, EveryTruncationFailsCleanly) {
    const Bytes file = test::IcoFile({Block16x4(), test::FakePng(256, 256), Block32x8()});
    for (std::size_t n = 0; n < file.size(); ++n) {
        const auto result = ParseIco(ByteView(file).first(n), "cut.ico");
        ASSERT_TRUE(!(result).ok()) << n << " bytes";
    }
    EXPECT_TRUE((ParseIco(file, "whole.ico")).ok());
}

TEST(IcoWrite, CreateFailureShowsItsMessage) {
    test::TempDir dir;
    RecordingMessages log;
    const std::string path = (dir / "no/such/dir/out.ico").string();
    EXPECT_FALSE(WriteIcoFile(MakeUntitledSet(), path, log));
    EXPECT_EQ(log.shown, (std::vector<Message>{{"文件建立时出错!", path}}));
}

TEST(IcoWrite, AFolderInTheWayIsACreateFailure) {
    test::TempDir dir;
    RecordingMessages log;
    const std::string path = (dir / "folder.ico").string();
    std::filesystem::create_directory(path);
    EXPECT_FALSE(WriteIcoFile(MakeUntitledSet(), path, log));
    EXPECT_EQ(log.shown, (std::vector<Message>{{"文件建立时出错!", path}}));
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // Counts the directory's entries by walking the iterator to its end; the one expected is the
    // folder itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left behind";
}

TEST(IcoWrite, SetTooLargeForTheFormatIsRefusedAtTheHeader) {
    IconSet set;
    // The count field has 16 bits and holds at most 65535. The images are left empty, since the
    // refusal must come from their number before a block is looked at.
    set.images.resize(65536);
    EXPECT_FALSE(IsIcoWritable(set));
    EXPECT_TRUE(SerializeIco(set).empty());
    test::TempDir dir;
    const std::string path = dir.Write("big.ico", Bytes{7, 7, 7});
    RecordingMessages log;
    EXPECT_FALSE(WriteIcoFile(set, path, log));
    EXPECT_EQ(log.shown, (std::vector<Message>{{"写图标文件头时出错!", path}}));
    EXPECT_EQ(test::LoadFile(path), (Bytes{7, 7, 7})) << "the old file stays";
}

} // namespace
} // namespace carvel

namespace carvel {
namespace {

// Drains a piece source. False means failure, and an empty piece with true means the end, so the
// two must not be mixed up. Each piece is appended before the next call, so nothing here relies on
// a span outliving that call. The count covers non-empty pieces only, and on failure the bytes so
// far are returned.
Bytes Concatenated(const FilePieces& pieces, std::size_t& count) {
    Bytes out;
    count = 0;
    for (;;) {
        std::span<const std::uint8_t> piece;
        if (!pieces(piece)) {
            ADD_FAILURE() << "a piece could not be had";
            return out;
        }
        if (piece.empty()) {
            return out;
        }
        ++count;
        out.insert(out.end(), piece.begin(), piece.end());
    }
}

// An extraction that streams an icon file image by image must write what reading the
// whole set and saving it writes, and give the images the set holds.
TEST(IcoImageStream, WritesWhatSavingTheWholeSetWrites) {
    struct Case {
        const char* what;
        Bytes file;
        std::size_t pieces; // a small file is one piece, so one write call
    };
    Bytes shared = test::IcoFile({Block16x4(), Block32x8()});
    // The second entry names the first one's block.
    StoreU32(shared, 6 + 16 + 8, U32At(shared, 6 + 8));
    // With size and offset both copied, entry 1 points at bytes 38 to 333 like entry 0. Saving
    // must write that block twice, so the output is laid out differently from the input.
    StoreU32(shared, 6 + 16 + 12, U32At(shared, 6 + 12));
    // One such block is 40 + 64 x 64 x 4 + 64 x 8 = 16936 bytes. Twenty of them make over 338 KB,
    // so the writer has to split between small images, whereas the single 256 x 256 block below is
    // 270376 bytes by itself.
    std::vector<Bytes> many(20, test::IconBlock(64, 64, 32, {}, [](int x, int y) {
                                return 0xFF000000u | static_cast<std::uint32_t>((x * 4 << 8) | y);
                            }));
    const Bytes big = test::IconBlock(256, 256, 32, {}, [](int x, int y) {
        return 0xFF000000u | static_cast<std::uint32_t>((x << 8) | y);
    });
    const Case cases[] = {
        {"two DIBs", test::IcoFile({Block16x4(), Block32x8()}), 1},
        {"a PNG among DIBs", test::IcoFile({Block16x4(), test::FakePng(256, 256)}), 1},
        {"entries that share a block", shared, 1},
        {"no image", test::IcoFile({}), 1},
        {"more than a piece of small images", test::IcoFile(many), 2},
        {"a block larger than a piece", test::IcoFile({Block16x4(), big}), 2},
    };
    for (const Case& c : cases) {
        const IconSet set = ParseOrFail(c.file);
        // Blocks are fetched from the source as they are needed, so it has to stay alive as long
        // as the stream is used.
        MemorySource source(c.file);
        auto opened = IcoImageStream::Open(source);
        ASSERT_TRUE(opened) << c.what;
        IcoImageStream& stream = *opened.value();
        ASSERT_EQ(stream.Count(), set.images.size()) << c.what;
        EXPECT_EQ(stream.Writable(), IsIcoWritable(set)) << c.what;
        std::size_t pieces = 0;
        EXPECT_EQ(Concatenated(stream.IcoPieces(), pieces), SerializeIco(set)) << c.what;
        EXPECT_EQ(pieces, c.pieces) << c.what;
        // Images are read after the pieces have been drained, which shows that writing does not
        // use the stream up. An index equal to the count must be refused, and for the file with no
        // image that is index 0.
        for (std::size_t i = 0; i < set.images.size(); ++i) {
            const auto image = stream.ReadImage(i);
            ASSERT_TRUE(image) << c.what << " " << i;
            EXPECT_EQ(image.value().block, set.images[i].block) << c.what << " " << i;
            EXPECT_EQ(image.value().width, set.images[i].width) << c.what << " " << i;
            EXPECT_EQ(image.value().height, set.images[i].height) << c.what << " " << i;
            EXPECT_EQ(image.value().colourBits, set.images[i].colourBits) << c.what << " " << i;
            EXPECT_EQ(image.value().png, set.images[i].png) << c.what << " " << i;
        }
        EXPECT_FALSE(stream.ReadImage(set.images.size())) << c.what;
    }
}

// What the whole reader refuses, the stream refuses at open with the same failure.
TEST(IcoImageStream, RefusesWhatTheReaderRefusesWithItsFailure) {
    const Bytes good = test::IcoFile({Block16x4(), Block32x8()});
    Bytes badHeader = good;
    badHeader[2] = 2; // a cursor
    Bytes pastTheEnd = good;
    // The offset equals the file size, so the second block would start exactly at the end with no
    // byte to read.
    StoreU32(pastTheEnd, 6 + 16 + 12, static_cast<std::uint32_t>(good.size()));
    Bytes notAnImage = good;
    // The first block starts at 38, after two entries. Its directory entry stays correct, so a
    // refusal at open means that the block headers are checked there and not left until an image
    // is asked for.
    StoreU32(notAnImage, 6 + 16 + 16 + 0, 7); // the first block's header size
    const Bytes cut(good.begin(), good.begin() + 20);
    for (const Bytes& file : {badHeader, pastTheEnd, notAnImage, cut}) {
        const auto whole = ParseIco(file, "x.ico");
        ASSERT_FALSE(whole);
        MemorySource source(file);
        const auto stream = IcoImageStream::Open(source);
        ASSERT_FALSE(stream);
        EXPECT_EQ(stream.error().code, whole.error().code);
        EXPECT_EQ(stream.error().message, whole.error().message);
    }
}

// A block that cannot be read when its turn comes fails the write instead of writing
// a short file.
TEST(IcoImageStream, ABlockThatCannotBeReadFailsThePieces) {
    const Bytes file = test::IcoFile({Block16x4(), Block32x8()});
    class Shrinking final : public ByteSource {
    public:
        // The base class is given the full length once, so the reported size stays the same after
        // the data shrinks. Only the reads fail then, as with a file cut short while in use. The
        // view does not own the bytes, so the file must outlive the source.
        explicit Shrinking(ByteView data) : ByteSource(data.size()), data_(data) {}
        bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
            MemorySource whole(shrunk ? data_.first(200) : data_);
            return whole.ReadAt(offset, out);
        }
        bool shrunk = false;

    private:
        ByteView data_;
    };
    Shrinking source(file);
    auto stream = IcoImageStream::Open(source);
    ASSERT_TRUE(stream);
    // Must come after Open, which already checks the blocks and would refuse the short data. From
    // here on 200 bytes can be read: the first block, 38 to 333, is cut and the second, from 334,
    // is out of reach. The very first piece must fail, so that not even a header is handed out.
    source.shrunk = true;
    const FilePieces pieces = stream.value()->IcoPieces();
    std::span<const std::uint8_t> piece;
    EXPECT_FALSE(pieces(piece));
    EXPECT_FALSE(stream.value()->ReadImage(1));
}

} // namespace
} // namespace carvel
