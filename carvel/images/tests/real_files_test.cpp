// Round trips of real files, and the fuzzers' regression folders read as plain tests.
#include "carvel/images/bmp_file.h"
#include "carvel/images/ico_file.h"
#include "carvel/images/icon_render.h"
#include "carvel/testing/format_support.h"
#include "carvel/testing/recording_messages.h"
#include "carvel/testing/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <string_view>

namespace carvel {
namespace {

using test::I32At;
using test::U16At;
using test::U32At;

void PutU16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// What the writer must produce from an original file: see data/README.md.
Bytes ExpectedRewrite(const Bytes& original) {
    Bytes expected = original;
    const std::size_t count = U16At(original, 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * i;
        const std::size_t offset = U32At(original, entry + 12);
        const bool png = original[offset] == 0x89 && original[offset + 1] == 'P';
        if (png) {
            // RGBA at 8 bits per sample (IHDR colour type 6, depth 8).
            EXPECT_EQ(original[offset + 25], 6);
            EXPECT_EQ(original[offset + 24], 8);
            PutU16(expected, entry + 4, 1);
            PutU16(expected, entry + 6, 32);
        } else {
            PutU16(expected, entry + 4, U16At(original, offset + 12));
            PutU16(expected, entry + 6, U16At(original, offset + 14));
            PutU32(expected, offset + 20, 0);
        }
    }
    return expected;
}

class RealIcoFile : public ::testing::TestWithParam<const char*> {};

TEST_P(RealIcoFile, ReadsAndWritesBackAsExpected) {
    const std::string path = test::DataPath(GetParam());
    const Bytes original = test::LoadFile(path);
    test::RecordingMessages log;
    const auto set = ReadIcoFile(path, log);
    ASSERT_TRUE(set) << (log.shown.empty() ? "" : log.shown[0].text);
    EXPECT_EQ(set->ImageCount(), U16At(original, 4));
    EXPECT_EQ(SerializeIco(*set), ExpectedRewrite(original));

    test::TempDir dir;
    const std::string out = (dir / "copy.ico").string();
    ASSERT_TRUE(WriteIcoFile(*set, out, log));
    EXPECT_EQ(test::LoadFile(out), ExpectedRewrite(original));
    EXPECT_TRUE(log.shown.empty());
    // A second round changes nothing more.
    const auto again = ReadIcoFile(out, log);
    ASSERT_TRUE(again);
    EXPECT_EQ(SerializeIco(*again), ExpectedRewrite(original));
    EXPECT_TRUE(ExtractFirstIcon(path, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Data, RealIcoFile,
                         ::testing::Values("classic-install.ico", "nsis3-install.ico",
                                           "bugcatcher.ico"));

TEST(RealIcoFiles, PngImageOfNsis3IsKeptWhole) {
    const std::string path = test::DataPath("nsis3-install.ico");
    const Bytes original = test::LoadFile(path);
    const auto set = ParseIco(original, path);
    const IconSet& s = (set).value();
    ASSERT_EQ(s.ImageCount(), 6u);
    const IconImage& png = s.images[2];
    EXPECT_TRUE(png.png);
    EXPECT_EQ(png.width, 256u);
    EXPECT_EQ(png.height, 256u);
    EXPECT_EQ(png.BlockSize(), U32At(original, 6 + 32 + 8));
    EXPECT_TRUE(std::equal(png.block.begin(), png.block.end(),
                           original.begin() + U32At(original, 6 + 32 + 12)));
    // The best fit for the preview: 32 x 32 at 8 bits, the file's fifth image.
    std::vector<ImageShape> shapes;
    for (const auto& image : s.images) {
        shapes.push_back({image.width, image.height, image.colourBits});
    }
    EXPECT_EQ(ChooseBestImage(shapes), 4u);
}

// The packed DIB is the file's header (image size, colours used and important 0), its
// table made full (entries the file lacks black) and its rows.
TEST(RealBmpFiles, ReadGivesThePackedDibOfTheFile) {
    const struct {
        const char* name;
        std::size_t tableBytes; // in the file
        std::size_t fullTable;
        std::size_t rowBytes;
    } files[] = {{"classic.bmp", 64, 64, 768}, {"modern.bmp", 60, 1024, 1536}};
    for (const auto& f : files) {
        const std::string path = test::DataPath(f.name);
        const Bytes original = test::LoadFile(path);
        test::RecordingMessages log;
        const auto dib = ReadBmpFile(path, log);
        ASSERT_TRUE(dib) << f.name;
        Bytes expected(original.begin() + 14, original.begin() + 54);
        PutU32(expected, 20, 0); // image size
        PutU32(expected, 32, 0); // colours used
        PutU32(expected, 36, 0); // colours important
        expected.insert(expected.end(), original.begin() + 54,
                        original.begin() + 54 + static_cast<std::ptrdiff_t>(f.tableBytes));
        expected.resize(40 + f.fullTable, 0);
        const auto rows = original.begin() + 54 + static_cast<std::ptrdiff_t>(f.tableBytes);
        expected.insert(expected.end(), rows, rows + static_cast<std::ptrdiff_t>(f.rowBytes));
        EXPECT_EQ(*dib, expected) << f.name;
    }
}

TEST(RealBmpFiles, FourBitBitmapSurvivesImportAndSave) {
    // Imported into a 96 x 16 x 4 image and saved again, the file comes back with its
    // pixels and table; only the header fields the import resets differ.
    const std::string path = test::DataPath("classic.bmp");
    const Bytes original = test::LoadFile(path);
    IconImage image;
    image.width = 96;
    image.height = 16;
    image.colourBits = 4;
    test::RecordingMessages log;
    ASSERT_TRUE(ImportBmpIntoImage(path, image, true, log));
    const auto bmp = SerializeImageAsBmp(image);
    ASSERT_TRUE(bmp);
    Bytes expected = original;
    PutU32(expected, 14 + 20, 0); // image size
    PutU32(expected, 14 + 24, 0); // resolutions
    PutU32(expected, 14 + 28, 0);
    EXPECT_EQ(*bmp, expected);
}

TEST(RealBmpFiles, EightBitBitmapKeepsItsIndicesAndOwnColours) {
    const std::string path = test::DataPath("modern.bmp");
    const Bytes original = test::LoadFile(path);
    IconImage image;
    image.width = 96;
    image.height = 16;
    image.colourBits = 8;
    test::RecordingMessages log;
    ASSERT_TRUE(ImportBmpIntoImage(path, image, true, log));
    const auto bmp = SerializeImageAsBmp(image);
    ASSERT_TRUE(bmp);
    ASSERT_EQ(bmp->size(), 54u + 1024u + 1536u);
    // Its 15 colours, then black for the entries it does not have.
    EXPECT_TRUE(std::equal(original.begin() + 54, original.begin() + 114, bmp->begin() + 54));
    EXPECT_TRUE(std::all_of(bmp->begin() + 114, bmp->begin() + 1078,
                            [](std::uint8_t v) { return v == 0; }));
    EXPECT_TRUE(
        std::equal(original.begin() + 114, original.begin() + 114 + 1536, bmp->begin() + 1078));
}

// The files of a fuzz target's folder (its seeds or its crash reproducers), in name order.
std::vector<std::filesystem::path> FolderFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::is_directory(dir)) {
        return files; // a format without reproducers has no folder
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}
std::vector<std::filesystem::path> CorpusFiles(const char* format) {
    return FolderFiles(std::filesystem::path(CARVEL_FUZZ_CORPUS) / format);
}

TEST(FuzzRegressions, IcoCorpusReadsCleanly) {
    const auto files = CorpusFiles("ico");
    EXPECT_FALSE(files.empty());
    for (const auto& file : files) {
        const Bytes bytes = test::LoadFile(file.string());
        auto result = ParseIco(bytes, file.string());
        // Every seed is a well-formed icon file: one the reader refused would steer the
        // fuzzer away from everything behind the reader.
        EXPECT_TRUE(result.ok()) << file << ": " << (result ? "" : result.error().detail);
        if (auto* set = (result ? &result.value() : nullptr)) {
            for (const auto& image : set->images) {
                (void)MakeIconHandle(image, nullptr);
                (void)SerializeImageAsBmp(image);
                (void)MakeClipboardDib(image, nullptr);
            }
            const Bytes out = SerializeIco(*set);
            EXPECT_TRUE((ParseIco(out, "again")).ok()) << file;
        }
        (void)ExtractFirstIconFromBytes(bytes, nullptr);
    }
}

TEST(FuzzRegressions, BmpCorpusReadsCleanly) {
    const auto files = CorpusFiles("bmp");
    EXPECT_FALSE(files.empty());
    for (const auto& file : files) {
        const Bytes bytes = test::LoadFile(file.string());
        auto result = ParseBmp(bytes);
        EXPECT_TRUE(result.ok()) << file << ": " << (result ? "" : result.error().detail);
        if (auto* dib = (result ? &result.value() : nullptr)) {
            IconImage image;
            image.width = 32;
            image.height = 32;
            image.colourBits = 4;
            if (SetImageFromDib(image, *dib, true)) {
                EXPECT_TRUE(LinkIconImage(image)) << file;
            }
        }
    }
}

// Each crash reproducer with what it must give now: the reader's message for a file it
// refuses, or nothing for one it reads (the crash lay behind the reader). A reproducer
// added without its outcome here fails the test.
TEST(FuzzCrashers, EachGivesTheOutcomeItWasKeptFor) {
    struct Case {
        const char* format;
        const char* file;
        const char* message; // empty: read, and every conversion of it well-formed
    };
    const Case cases[] = {
        // An image block that once led the import past the icon size limit.
        {"ico", "crash-png-import-beyond-icon-limit.ico", "图标内部格式转换出错!"},
        // Colours-used counts far beyond the table the file holds: the table the
        // header declares is not in the file.
        {"bmp", "crash-colours-used-past-table-1.bmp", "读位图颜色表出错!"},
        {"bmp", "crash-colours-used-past-table-2.bmp", "读位图颜色表出错!"},
    };
    std::size_t known = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::filesystem::path path =
            std::filesystem::path(CARVEL_FUZZ_CRASHERS) / c.format / c.file;
        const Bytes bytes = test::LoadFile(path.string());
        std::string message;
        if (std::string_view(c.format) == "ico") {
            const auto result = ParseIco(bytes, path.string());
            message = result ? "" : result.error().message;
        } else {
            const auto result = ParseBmp(bytes);
            message = result ? "" : result.error().message;
            for (const std::uint32_t bits : {1u, 4u, 8u, 16u, 24u, 32u}) {
                if (!result) {
                    break;
                }
                IconImage image;
                image.width = 32;
                image.height = 32;
                image.colourBits = bits;
                ASSERT_TRUE(SetImageFromDib(image, result.value(), true)) << bits;
                EXPECT_TRUE(LinkIconImage(image)) << bits;
            }
        }
        EXPECT_EQ(message, c.message);
    }
    for (const char* format : {"ico", "bmp", "module"}) {
        for (const auto& file : FolderFiles(std::filesystem::path(CARVEL_FUZZ_CRASHERS) / format)) {
            const bool listed = std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) {
                return file.filename() == c.file && std::string_view(c.format) == format;
            });
            EXPECT_TRUE(listed) << file << " has no outcome in this table";
            known += listed ? 1 : 0;
        }
    }
    EXPECT_EQ(known, std::size(cases));
}

} // namespace
} // namespace carvel
