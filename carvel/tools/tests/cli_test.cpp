// Runs the real carvel-cli on files built here and reads what it prints and writes.
#include "carvel/images/ico_file.h"
#include "carvel/images/icon_render.h"
#include "carvel/images/png_codec.h"
#include "carvel/testing/dialog_fakes.h"
#include "carvel/testing/dialog_fixture.h"
#include "carvel/testing/format_support.h"
#include "carvel/testing/full_filesystem.h"
#include "carvel/testing/module_builder.h"
#include "carvel/testing/temp_dir.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace carvel {
namespace {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs carvel-cli with `arguments` through the shell and keeps what it prints on both
// streams. After `setup` (shell commands: limits, signals), standard error goes into
// the pipe with standard output (a file-size limit would keep it from a file), and
// `err` holds both. It runs in `folder` (here when empty).
CliRun RunCli(const std::string& arguments, const std::string& setup = "",
              const std::string& folder = {}) {
    static const test::TempDir errors;
    const std::string errFile = (errors / "stderr").string();
    std::filesystem::remove(errFile);
    const std::string command = (folder.empty() ? "" : "cd '" + folder + "' && ") +
                                (setup.empty() ? "" : setup + "; ") + "exec " +
                                std::string(CARVEL_CLI) + " " + arguments +
                                (setup.empty() ? " 2>" + errFile : std::string(" 2>&1"));
    CliRun run;
    struct ReadErrors {
        CliRun& run;
        const std::string& file;
        ~ReadErrors() {
            if (std::filesystem::exists(file)) {
                const Bytes bytes = test::ReadWholeFile(file);
                run.err.assign(bytes.begin(), bytes.end());
            }
        }
    } readErrors{run, errFile};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.out.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!setup.empty()) {
        run.err = run.out;
    }
    return run;
}

// Describes a square image. The byte count comes from the block itself, so the group directory
// agrees with the icon resource that the id points to.
test::GroupEntrySpec Entry(std::uint8_t size, std::uint16_t bits, const Bytes& block,
                           std::uint16_t id) {
    return {size, size, bits, static_cast<std::uint32_t>(block.size()), id};
}

// One icon file, one PE and one NE library, written afresh for each test. The members are
// initialised in order, so dir must stay ahead of the paths built from it, and the icon blocks are
// ready before the constructor body uses them.
struct Files {
    test::TempDir dir;
    Bytes icon1 = test::MakeIconBlock(16, 16, 4, 0x11);
    Bytes icon2 = test::MakeIconBlock(32, 32, 8, 0x22);
    std::string ico = (dir / "two.ico").string();
    std::string pe = (dir / "lib.dll").string();
    std::string ne = (dir / "old.icl").string();

    Files() {
        test::WriteWholeFile(ico,
                             test::MakeIcoFile({test::MakeIconImageBlock(32, 32, 0xFF00FF00u),
                                                test::MakeIconImageBlock(16, 16, 0xFF0000FFu)}));
        // Type 14 is an icon group and type 3 an icon image, which a group refers to by id. Group
        // 10 shares image 1 with group 2, and the third group's name holds characters that cannot
        // all stay in a file name.
        test::WriteWholeFile(
            pe, test::BuildPe(
                    {{14, std::uint16_t{2}, 0, test::MakeGroupDirectory({Entry(16, 4, icon1, 1)})},
                     {14, std::uint16_t{10}, 0,
                      test::MakeGroupDirectory({Entry(32, 8, icon2, 2), Entry(16, 4, icon1, 1)})},
                     {14, u"A/B:C", 0, test::MakeGroupDirectory({Entry(32, 8, icon2, 2)})},
                     {3, std::uint16_t{1}, 0, icon1},
                     {3, std::uint16_t{2}, 0, icon2}},
                    true)
                    .bytes);
        // In an NE resource table the high bit marks an integer type, so 0x800E is type 14 and
        // 0x8003 is type 3.
        test::WriteWholeFile(
            ne, test::BuildNe(
                    {{0x800E, std::uint16_t{5}, test::MakeGroupDirectory({Entry(16, 4, icon1, 1)})},
                     {0x8003, std::uint16_t{1}, icon1}}));
    }
};

TEST(CarvelCli, ListsWhatTheDialogListsWithEachImage) {
    Files f;
    struct Case {
        std::string file;
        std::string expected;
    };
    // An icon file is listed under its own path, a library's groups under their names. Names sort
    // as text, which puts 10 before 2 although the fixture adds 2 first, and the images keep their
    // order within the group.
    const Case cases[] = {
        {f.ico, f.ico + "\t32x32x32 16x16x32\n"},
        {f.pe, "Icon [10]\t32x32x8 16x16x4\nIcon [2]\t16x16x4\nIcon [A/B:C]\t32x32x8\n"},
        {f.ne, "Icon [5]\t16x16x4\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli("list " + c.file);
        EXPECT_EQ(run.status, 0) << c.file;
        EXPECT_EQ(run.out, c.expected) << c.file;
    }
    // Status 1 means the work failed, here on a file that does not exist; status 2 means the
    // command line itself was wrong.
    EXPECT_EQ(RunCli("list " + (f.dir / "missing.dll").string()).status, 1);
    EXPECT_EQ(RunCli("list").status, 2);
    // A listing nobody could receive is not a success.
    if (std::filesystem::exists("/dev/full")) {
        // Each write to /dev/full fails with a full-device error. The redirection takes the
        // listing away from the pipe, so only the status is checked.
        EXPECT_EQ(RunCli("list " + f.pe + " >/dev/full").status, 1);
    }
}

TEST(CarvelCli, ExtractsOneItemLikeTheDialogsSave) {
    Files f;
    const std::string ico = (f.dir / "ten.ico").string();
    // Without --item the first listed entry is taken, which is group 10 with its two images.
    ASSERT_EQ(RunCli("extract " + f.pe + " -o " + ico).status, 0);
    auto parsed = ParseIco(test::ReadWholeFile(ico), ico);
    ASSERT_TRUE((parsed).ok());
    EXPECT_EQ((parsed).value().ImageCount(), 2u);

    const std::string bmp = (f.dir / "two.bmp").string();
    // Items count from zero in list order, so 1 is group 2, whose only image is 16 pixels wide.
    ASSERT_EQ(RunCli("extract " + f.pe + " --item 1 -o " + bmp).status, 0);
    const Bytes written = test::ReadWholeFile(bmp);
    ASSERT_GT(written.size(), 26u);
    EXPECT_EQ(written[0], 'B');
    // The width sits at offset 18: 14 bytes of file header, then the 4-byte size field of the info
    // header.
    EXPECT_EQ(LoadI32(written, 18), 16);

    // With three groups the valid items are 0 to 2, so 3 is a usage error, as is an output
    // extension that names no supported format.
    EXPECT_EQ(RunCli("extract " + f.pe + " --item 3 -o " + ico).status, 2);
    EXPECT_EQ(RunCli("extract " + f.pe + " -o " + (f.dir / "x.txt").string()).status, 2);
}

// "-o -" writes to standard output what "-o FILE.ico" writes to the file, in the folder
// it runs in leaves no file named "-" or "-.ICO".
TEST(CarvelCli, DashWritesTheIconToStandardOutput) {
    Files f;
    const std::filesystem::path folder = f.dir / "here";
    std::filesystem::create_directories(folder);
    for (const std::string& source : {f.ico, f.pe}) {
        SCOPED_TRACE(source);
        for (const char* item : {"0", "1"}) {
            if (source == f.ico && std::string(item) == "1") {
                continue; // an icon file lists one item
            }
            const std::string file = (f.dir / "file.ico").string();
            ASSERT_EQ(RunCli("extract " + source + " --item " + item + " -o " + file).status, 0);
            const CliRun run =
                RunCli("extract " + source + " --item " + item + " -o - ", "", folder.string());
            EXPECT_EQ(run.status, 0);
            const Bytes expected = test::ReadWholeFile(file);
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(Bytes(run.out.begin(), run.out.end()), expected);
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// Several files: each one's listing, as it lists alone, under a header line.
TEST(CarvelCli, ListsSeveralFilesEachUnderItsHeader) {
    Files f;
    const std::string alone1 = RunCli("list " + f.ico).out;
    const std::string alone2 = RunCli("list " + f.pe).out;
    ASSERT_FALSE(alone1.empty());
    ASSERT_FALSE(alone2.empty());
    const CliRun both = RunCli("list " + f.ico + " " + f.pe);
    EXPECT_EQ(both.status, 0);
    EXPECT_EQ(both.out, "==> " + f.ico + " <==\n" + alone1 + "\n==> " + f.pe + " <==\n" + alone2);
    // One that fails does not stop the others, but fails the run.
    const CliRun withMissing = RunCli("list " + (f.dir / "none.dll").string() + " " + f.pe);
    EXPECT_EQ(withMissing.status, 1);
    EXPECT_EQ(withMissing.out, "==> " + f.pe + " <==\n" + alone2);
}

// --recursive finds icon files and bitmaps by name and modules by their signature,
// whatever their names, in name order; what holds no icon is passed over quietly.
TEST(CarvelCli, RecursiveFindsEveryIconFileAndModuleOfATree) {
    Files f;
    const std::filesystem::path tree = f.dir / "tree";
    std::filesystem::create_directories(tree / "deep" / "deeper");
    std::filesystem::copy_file(f.ico, tree / "a.ico");
    std::filesystem::copy_file(f.pe, tree / "deep" / "library.bin");
    std::filesystem::copy_file(f.ne, tree / "deep" / "deeper" / "old.icl");
    test::WriteWholeFile((tree / "deep" / "dos.com").string(), {'M', 'Z', 0, 0});
    test::WriteWholeFile((tree / "notes.txt").string(), {'h', 'i'});
    const CliRun run = RunCli("list --recursive " + tree.string());
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> headers;
    std::size_t at = 0;
    while ((at = run.out.find("==> ", at)) != std::string::npos) {
        const std::size_t end = run.out.find(" <==", at);
        headers.push_back(run.out.substr(at + 4, end - at - 4));
        at = end;
    }
    EXPECT_EQ(headers, (std::vector<std::string>{(tree / "a.ico").string(),
                                                 (tree / "deep" / "deeper" / "old.icl").string(),
                                                 (tree / "deep" / "library.bin").string()}));
    EXPECT_NE(run.out.find("Icon [10]\t32x32x8 16x16x4"), std::string::npos) << run.out;
    // A folder without --recursive is a mistake of the command line.
    EXPECT_EQ(RunCli("list " + tree.string()).status, 2);
    EXPECT_EQ(RunCli("extract " + tree.string() + " -o x.ico").status, 2);
}

// Several files with --all: a folder each, named after the file, and one line to end.
TEST(CarvelCli, ExtractsSeveralFilesIntoAFolderEach) {
    Files f;
    const std::filesystem::path out = f.dir / "out";
    const std::string copy = (f.dir / "copy").string();
    std::filesystem::create_directories(copy);
    std::filesystem::copy_file(f.pe, std::filesystem::path(copy) / "LIB.DLL");
    const CliRun run =
        RunCli("extract " + f.ico + " " + f.pe + " " + copy + "/LIB.DLL --all -o " + out.string());
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out)) {
        if (entry.is_regular_file()) {
            written.push_back(std::filesystem::relative(entry.path(), out).string());
        }
    }
    std::sort(written.begin(), written.end());
    // The two libraries' names differ only in case: the second is numbered.
    EXPECT_EQ(written,
              (std::vector<std::string>{"LIB.DLL-2/10.ico", "LIB.DLL-2/2.ico",
                                        "LIB.DLL-2/A_B_C.ico", "lib.dll/10.ico", "lib.dll/2.ico",
                                        "lib.dll/A_B_C.ico", "two.ico/two.ico"}));
    EXPECT_EQ(run.out, "7 files written, 0 items skipped\n");
}

// A module with two cursor groups (one named) beside an icon group.
struct CursorFiles {
    test::TempDir dir;
    Bytes image16 = test::MakeIconBlock(16, 16, 4, 0x11);
    Bytes image32 = test::MakeIconBlock(32, 32, 1, 0x01);
    std::string pe = (dir / "cursors.dll").string();

    static Bytes Cursor(std::uint16_t x, std::uint16_t y, const Bytes& image) {
        Bytes out;
        out.reserve(4 + image.size());
        AppendU16(out, x);
        AppendU16(out, y);
        out.insert(out.end(), image.begin(), image.end());
        return out;
    }
    // A group cursor directory: type 2, entries of width, doubled height, planes, bits,
    // bytes and id.
    static Bytes Group(std::initializer_list<std::pair<std::uint16_t, std::uint16_t>> sizeAndId) {
        Bytes out;
        AppendU16(out, 0);
        AppendU16(out, 2);
        AppendU16(out, static_cast<std::uint16_t>(sizeAndId.size()));
        for (const auto& [size, id] : sizeAndId) {
            for (const std::uint16_t field :
                 {size, static_cast<std::uint16_t>(2 * size), std::uint16_t{1}, std::uint16_t{4}}) {
                AppendU16(out, field);
            }
            AppendU32(out, 0);
            AppendU16(out, id);
        }
        return out;
    }

    CursorFiles() {
        test::WriteWholeFile(pe,
                             test::BuildPe({{12, std::uint16_t{5}, 0, Group({{16, 1}, {32, 2}})},
                                            {12, u"HAND", 0, Group({{16, 1}})},
                                            {1, std::uint16_t{1}, 0, Cursor(3, 7, image16)},
                                            {1, std::uint16_t{2}, 0, Cursor(15, 9, image32)},
                                            {14, std::uint16_t{20}, 0,
                                             test::MakeGroupDirectory({Entry(16, 4, image16, 30)})},
                                            {3, std::uint16_t{30}, 0, image16}},
                                           false)
                                 .bytes);
    }
};

TEST(CarvelCli, ListsTheCursorsOfAModuleWithTheirHotSpots) {
    CursorFiles f;
    const CliRun run = RunCli("list --cursors " + f.pe);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Cursor [HAND]\t16x16x4@3,7\nCursor [5]\t16x16x4@3,7 32x32x1@15,9\n");
    // Without --cursors the same module lists its icon, and only that.
    EXPECT_EQ(RunCli("list " + f.pe).out, "Icon [20]\t16x16x4\n");
    // An icon file has no cursors; a module without them says so.
    Files plain;
    EXPECT_EQ(RunCli("list --cursors " + plain.ico).status, 1);
    EXPECT_EQ(RunCli("list --cursors " + plain.pe).status, 1);
    EXPECT_EQ(RunCli("extract --cursors " + f.pe + " -o one.cur").status, 2);
    EXPECT_EQ(RunCli("extract --cursors --all --png " + f.pe + " -o dir").status, 2);
}

TEST(CarvelCli, ExtractsCursorsAsCurFilesThatIcotoolReads) {
    CursorFiles f;
    const std::filesystem::path out = f.dir / "out";
    const CliRun run = RunCli("extract --cursors --all " + f.pe + " -o " + out.string());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "2 files written, 0 items skipped\n");
    const Bytes cur = test::ReadWholeFile((out / "5.cur").string());
    ASSERT_EQ(cur.size(), 6 + 2 * 16 + f.image16.size() + f.image32.size());
    EXPECT_EQ(LoadU16(cur, 2), 2u); // a cursor file
    // The images follow the directory without the resources' hot-spot prefix.
    EXPECT_EQ(
        Bytes(cur.begin() + 38, cur.begin() + 38 + static_cast<std::ptrdiff_t>(f.image16.size())),
        f.image16);
    EXPECT_TRUE(std::filesystem::exists(out / "HAND.cur"));

    // icoutils reads what was written, hot spots and all.
    FILE* pipe = popen(("icotool -l " + (out / "5.cur").string() + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string listed;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
        listed += buffer.data();
    }
    ASSERT_EQ(pclose(pipe), 0) << listed;
    EXPECT_EQ(listed, "--cursor --index=1 --width=16 --height=16 --bit-depth=4 --palette-size=16 "
                      "--hotspot-x=3 --hotspot-y=7\n"
                      "--cursor --index=2 --width=32 --height=32 --bit-depth=1 --palette-size=2 "
                      "--hotspot-x=15 --hotspot-y=9\n");
}

TEST(CarvelCli, HelpAndVersionAnswerOnStandardOutput) {
    struct Case {
        const char* args;
        int status;
        const char* outStart;
    };
    const Case cases[] = {
        {"--help", 0, "carvel-cli: lists and extracts"},
        {"-h", 0, "carvel-cli: lists and extracts"},
        {"--version", 0, "carvel-cli 1."},
        {"", 2, ""},
        {"--helpful", 2, ""},
        {"list", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out.substr(0, std::string_view(c.outStart).size()), c.outStart);
        if (c.status != 0) {
            EXPECT_EQ(run.out, "");
        }
    }
    EXPECT_NE(RunCli("--help").out.find("extract [--recursive] [--cursors] FILE... --all -o DIR"),
              std::string::npos);
}

TEST(CarvelCli, ExtractsEveryGroupUnderSafeNamesWithPngs) {
    Files f;
    const auto out = f.dir / "all";
    // Each group gives one .ico, and each image one PNG numbered from zero within its group, so
    // group 10 gives 10-0 and 10-1. The slash and colon of A/B:C become underscores.
    ASSERT_EQ(RunCli("extract " + f.pe + " --all --png -o " + out.string()).status, 0);
    for (const char* name :
         {"10.ico", "2.ico", "A_B_C.ico", "10-0.png", "10-1.png", "2-0.png", "A_B_C-0.png"}) {
        EXPECT_TRUE(std::filesystem::exists(out / name)) << name;
    }
    const Bytes png = test::ReadWholeFile(out / "2-0.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
}

// A 256 x 256 picture with every pixel its own: a gradient with varying alpha.
RgbaImage Gradient() {
    RgbaImage picture{256, 256, {}};
    for (std::uint32_t y = 0; y < 256; ++y) {
        for (std::uint32_t x = 0; x < 256; ++x) {
            // Red is x and green is y, which makes each pixel unique. Alpha runs from 255 down to
            // 128, so no pixel is fully transparent. At x 0, y 255 the value is 0x8000FFFF.
            picture.pixels.push_back((255 - (x ^ y) / 2) << 24 | x << 16 | y << 8 |
                                     ((x + y) & 0xFF));
        }
    }
    return picture;
}

// An .ico whose only image is a PNG stream: the command line lists and saves it as the
// dialog (with the same decoder) does.
TEST(CarvelCli, APngOnlyIconListsAndSavesAsTheDialogDoes) {
    const auto png = EncodePngImage(Gradient());
    ASSERT_TRUE(png.ok());
    // Declared before the dialog that takes its address, so it is destroyed after it.
    SpngDecoder decoder;
    test::Dialog d(&decoder);
    const std::string ico = d.Open("vista.ico", test::IcoFile({*png}));
    ASSERT_EQ(d.Texts(), std::vector<std::string>{ico});
    ASSERT_TRUE(d.messages.shown.empty());

    const CliRun list = RunCli("list " + ico);
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, ico + "\t256x256x32 png\n");

    const std::string cliIco = (d.dir / "cli.ico").string();
    ASSERT_EQ(RunCli("extract " + ico + " -o " + cliIco).status, 0);
    // The dialog's own save is the reference, so the two must agree byte for byte and not merely
    // decode alike.
    EXPECT_EQ(test::ReadWholeFile(cliIco), d.SaveIco("dialog.ico"));

    const std::string cliBmp = (d.dir / "cli.bmp").string();
    ASSERT_EQ(RunCli("extract " + ico + " -o " + cliBmp).status, 0);
    const std::string dialogBmp = (d.dir / "dialog.bmp").string();
    d.Save(dialogBmp);
    ASSERT_TRUE(d.messages.shown.empty());
    const Bytes bmp = test::ReadWholeFile(cliBmp);
    EXPECT_EQ(bmp, test::ReadWholeFile(dialogBmp));
    // A 32-bit bitmap of the picture, bottom row first.
    ASSERT_EQ(bmp.size(), 54u + 256u * 256u * 4u);
    EXPECT_EQ(LoadI32(bmp, 18), 256);
    EXPECT_EQ(LoadU16(bmp, 28), 32u);
    const RgbaImage picture = Gradient();
    // Pixels start at 54, after the 14-byte file header and 40-byte info header. The first one
    // stored is the left end of the bottom row, hence y 255.
    EXPECT_EQ(*LoadU32(bmp, 54), picture.At(0, 255));
}

// The --png pictures are compressed PNG streams of the icon's images.
TEST(CarvelCli, PngExportIsCompressedAndDecodesToTheSamePixels) {
    test::TempDir dir;
    const std::string ico = (dir / "two.ico").string();
    const Bytes red = test::MakeIconImageBlock(32, 32, 0xFFFF0000u);
    test::WriteWholeFile(ico, test::MakeIcoFile({red}));
    const auto out = dir / "all";
    ASSERT_EQ(RunCli("extract " + ico + " --all --png -o " + out.string()).status, 0);
    // The icon file has no resource name, so the output takes the file's stem. Its single flat
    // colour compresses well, and the limit below comes to 412 bytes against 4128 bytes of raw
    // rows.
    const Bytes png = test::ReadWholeFile(out / "two-0.png");
    // Stored deflate would take 32 x (1 + 128) bytes of rows and more.
    EXPECT_LT(png.size(), 32u * 129u / 10u) << "compressed";
    const auto decoded = DecodePngImage(png);
    ASSERT_TRUE(decoded.ok()) << decoded.error().detail;
    IconImage image;
    image.block = red;
    ASSERT_TRUE(LinkIconImage(image));
    // Draws the same block without the command line, which gives the pixels that the exported PNG
    // must decode to.
    const auto drawn = MakeIconHandle(image, nullptr);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(decoded->width, 32);
    EXPECT_EQ(decoded->pixels, drawn->pixels);
}

// An .ico's --png export is its images as PNG files and nothing else: a PNG image is
// copied byte for byte, a bitmap image encoded.
TEST(CarvelCli, AnIconFilesPngExportWritesOnlyThePngsAndCopiesPngImagesAsTheyAre) {
    test::TempDir dir;
    const auto png = EncodePngImage(Gradient());
    ASSERT_TRUE(png.ok());
    const Bytes red = test::MakeIconImageBlock(32, 32, 0xFFFF0000u);
    const std::string ico = (dir / "mixed.ico").string();
    test::WriteWholeFile(ico, test::IcoFile({red, *png}));
    const auto out = dir / "all";
    ASSERT_EQ(RunCli("extract " + ico + " --all --png -o " + out.string()).status, 0);

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"mixed-0.png", "mixed-1.png"}));
    EXPECT_TRUE(test::ReadWholeFile(out / "mixed-1.png") == *png);
    const auto decoded = DecodePngImage(test::ReadWholeFile(out / "mixed-0.png"));
    ASSERT_TRUE(decoded.ok()) << decoded.error().detail;
    EXPECT_EQ(decoded->width, 32);

    // Without --png the copy of the .ico is all there is.
    const auto plain = dir / "plain";
    ASSERT_EQ(RunCli("extract " + ico + " --all -o " + plain.string()).status, 0);
    names.clear();
    for (const auto& entry : std::filesystem::directory_iterator(plain)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"mixed.ico"});
}

// A large picture's stream goes to its file piece by piece as it is encoded: the file
// is the encoder's whole stream, byte for byte.
TEST(CarvelCli, PngExportOfALargeImageIsTheEncodersStream) {
    test::TempDir dir;
    const std::string ico = (dir / "noisy.ico").string();
    Bytes noisy = test::MakeIconImageBlock(256, 256, 0xFF000000u);
    std::uint32_t state = 5;
    // Overwrites the colour bytes after the 40-byte header with noise and leaves the mask behind
    // them alone. Noise hardly compresses, which keeps the stream large, and the fixed seed makes
    // each run the same.
    for (std::size_t i = 40; i < 40 + 256 * 256 * 4; ++i) {
        state = state * 1664525u + 1013904223u;
        noisy[i] = static_cast<std::uint8_t>(state >> 24);
    }
    test::WriteWholeFile(ico, test::MakeIcoFile({noisy}));
    const auto out = dir / "all";
    ASSERT_EQ(RunCli("extract " + ico + " --all --png -o " + out.string()).status, 0);
    IconImage image;
    image.block = noisy;
    ASSERT_TRUE(LinkIconImage(image));
    const auto drawn = MakeIconHandle(image, nullptr);
    ASSERT_TRUE(drawn);
    const auto encoded = EncodePngImage(*drawn);
    ASSERT_TRUE(encoded.ok()) << encoded.error().detail;
    // More than one piece of the stream.
    ASSERT_GT(encoded->size(), std::size_t{128} << 10);
    // Compared inside EXPECT_TRUE so that a mismatch does not print both streams in full.
    EXPECT_TRUE(test::ReadWholeFile(out / "noisy-0.png") == *encoded);
}

TEST(CarvelCli, ExtractingIntoAFolderNeverWritesThroughALinkInIt) {
    Files f;
    test::TempDir outside;
    const Bytes kept = {'k', 'e', 'e', 'p'};
    test::WriteWholeFile(outside / "victim", kept);
    // The folder must exist before the run so that the links can be planted under names the export
    // will use.
    const auto out = f.dir / "all";
    std::filesystem::create_directory(out);
    // Links put where the outputs go: one at an existing file, one dangling.
    std::filesystem::create_symlink(outside / "victim", out / "2.ico");
    // The target does not exist, so opening this link for writing would create it outside the
    // folder.
    std::filesystem::create_symlink(outside / "created-through-link.png", out / "2-0.png");

    ASSERT_EQ(RunCli("extract " + f.pe + " --all --png -o " + out.string()).status, 0);
    EXPECT_EQ(test::ReadWholeFile(outside / "victim"), kept);
    EXPECT_FALSE(std::filesystem::exists(outside / "created-through-link.png"));
    for (const char* name : {"2.ico", "2-0.png"}) {
        // symlink_status looks at the name itself without following it, so a link left in place
        // would fail here even if it led to a regular file.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(out / name)))
            << name;
    }
    // The file that replaced the link must be the real export: group 2 with its one image.
    auto parsed = ParseIco(test::ReadWholeFile(out / "2.ico"), "2.ico");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value().ImageCount(), 1u);
}

TEST(CarvelCli, NamesThatDifferOnlyInCaseGetFilesOfTheirOwn) {
    test::TempDir dir;
    const Bytes icon = test::MakeIconBlock(16, 16, 4, 0x11);
    const auto group = test::MakeGroupDirectory({Entry(16, 4, icon, 1)});
    const std::string pe = (dir / "case.dll").string();
    // The three groups share one image and differ only in the case of their names, which would
    // collide on a file system that ignores case. They are added out of list order, so the
    // numbering cannot simply follow the file.
    test::WriteWholeFile(pe, test::BuildPe({{14, u"mixed", 0, group},
                                            {14, u"MIXED", 0, group},
                                            {14, u"Mixed", 0, group},
                                            {3, std::uint16_t{1}, 0, icon}},
                                           true)
                                 .bytes);
    const auto out = dir / "all";
    ASSERT_EQ(RunCli("extract " + pe + " --all -o " + out.string()).status, 0);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order. Sorting by bytes puts capitals first, which here
    // matches the list order.
    std::sort(names.begin(), names.end());
    // In list order (case-blind, then by bytes): MIXED, Mixed, mixed.
    EXPECT_EQ(names, (std::vector<std::string>{"MIXED.ico", "Mixed-2.ico", "mixed-3.ico"}));
}

// The lines of what carvel-cli printed on standard error.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Names in a folder, sorted; none when it does not exist.
std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CarvelCliMessages, AFileThatCannotBeReadIsNamedWithTheSystemsReason) {
    Files f;
    const std::string noGroups = (f.dir / "plain.dll").string();
    test::WriteWholeFile(noGroups, test::BuildPe({{3, std::uint16_t{1}, 0, f.icon1}}, true).bytes);
    const std::string missingIco = (f.dir / "missing.ico").string();
    const std::string missingDll = (f.dir / "missing.dll").string();
    const std::string folder = (f.dir / "folder.ico").string();
    std::filesystem::create_directory(folder);
    const struct {
        std::string file;
        std::vector<std::string> err;
        int status = 1;
    } cases[] = {
        {missingIco,
         {"carvel-cli: " + missingIco + ": 图标文件打开时出错!",
          "carvel-cli: " + missingIco + ": No such file or directory"}},
        {missingDll,
         {"carvel-cli: " + missingDll + "文件载入错误，必须是WIN32的文件!",
          "carvel-cli: " + missingDll + ": No such file or directory"}},
        // A folder is a mistake of the command line: --recursive is what reads one.
        {folder, {"carvel-cli: " + folder + " is a folder; --recursive walks it"}, 2},
        {noGroups, {"carvel-cli: " + noGroups + ": 列举图标资源名时出错!"}, 1},
    };
    for (const auto& c : cases) {
        for (const std::string command : {"list ", "extract "}) {
            const CliRun run = RunCli(command + c.file + " -o " + (f.dir / "out.ico").string());
            const CliRun listed = command == "list " ? RunCli("list " + c.file) : run;
            EXPECT_EQ(listed.status, c.status) << c.file;
            EXPECT_EQ(Lines(listed.err), c.err) << command << c.file;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(f.dir / "out.ico"));
}

// Each write failure of a save says what the dialog says for it, then why.
TEST(CarvelCliMessages, EveryWriteFailureHasTheDialogsTextAndTheSystemsReason) {
    Files f;
    const std::string missing = (f.dir / "missing").string();
    // A file-size limit stands in for a disk that fills up: 0 blocks leaves no room for
    // the file header, one block (512 bytes) room for it but not for the rest.
    const std::string noRoom = "trap '' XFSZ; ulimit -f 0";
    const std::string oneBlock = "trap '' XFSZ; ulimit -f 1";
    const std::string tooLarge = std::strerror(EFBIG);
    const std::string noEntry = std::strerror(ENOENT);
    const struct {
        std::string out;
        std::string setup;
        std::string message;
        std::string reason;
    } cases[] = {
        {missing + "/x.ico", "", "文件建立时出错!", noEntry},
        {missing + "/x.bmp", "", "位图文件建立失败！", noEntry},
        {(f.dir / "h.ico").string(), noRoom, "写图标文件头时出错!", tooLarge},
        {(f.dir / "h.bmp").string(), noRoom, "写位图文件头出错!", tooLarge},
        {(f.dir / "b.ico").string(), oneBlock, "写图标文件时出错，文件没有保存!", tooLarge},
        {(f.dir / "b.bmp").string(), oneBlock, "写位图文件出错!", tooLarge},
    };
    for (const auto& c : cases) {
        // Item 0 of the module is group 10, a 32 x 32 8-bit image: more than 512 bytes.
        const CliRun run = RunCli("extract " + f.pe + " -o " + c.out, c.setup);
        EXPECT_EQ(run.status, 1) << c.out;
        EXPECT_EQ(Lines(run.err),
                  (std::vector<std::string>{"carvel-cli: " + c.out + ": " + c.message,
                                            "carvel-cli: " + c.out + ": " + c.reason}))
            << c.out;
        EXPECT_FALSE(std::filesystem::exists(c.out)) << c.out;
    }
    EXPECT_EQ(NamesIn(f.dir.Path()), (std::vector<std::string>{"lib.dll", "old.icl", "two.ico"}))
        << "no temporary file stays behind";
}

TEST(CarvelCliMessages, AFullDiskStopsAnExtractionOnceAndCountsWhatWasNotWritten) {
    test::FullFilesystem disk;
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.Why();
    }
    test::TempDir dir;
    const std::string module = dir.Write("many.dll", test::BuildManyGroupsPe(300));
    std::filesystem::create_directory(disk / "out");
    ASSERT_TRUE(disk.Fill());
    const std::string out = (disk / "out").string();
    const CliRun run = RunCli("extract " + module + " --all --png -o " + out);
    EXPECT_EQ(run.status, 1);
    const auto lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 3u) << run.err;
    // The first group in file order is the first to fail.
    EXPECT_EQ(lines[0], "carvel-cli: " + out + "/1.ico: 写图标文件头时出错!");
    EXPECT_EQ(lines[1], "carvel-cli: " + out + "/1.ico: " + std::strerror(ENOSPC));
    EXPECT_EQ(lines[2], "carvel-cli: stopped: 300 of 300 icon(s) not written");
    EXPECT_EQ(NamesIn(out), std::vector<std::string>{});
}

TEST(CarvelCliMessages, AFailureOfOneFileDoesNotStopTheExtraction) {
    Files f;
    const auto out = f.dir / "all";
    std::filesystem::create_directory(out);
    // A folder where group 2's file should go: only that file cannot be written.
    std::filesystem::create_directory(out / "2.ico");
    test::WriteWholeFile(out / "2.ico" / "inside", Bytes{1});
    const CliRun run = RunCli("extract " + f.pe + " --all -o " + out.string());
    EXPECT_EQ(run.status, 1);
    const std::string shown = out.string() + "/2.ico";
    EXPECT_EQ(Lines(run.err),
              (std::vector<std::string>{"carvel-cli: " + shown + ": 文件建立时出错!",
                                        "carvel-cli: " + shown + ": " + std::strerror(EISDIR)}));
    EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"10.ico", "2.ico", "A_B_C.ico"}));
}

TEST(CarvelCliMessages, AModuleWhoseIconsAskForTooMuchMemoryWritesNothingAndSaysWhy) {
    test::TempDir dir;
    // 600 groups sharing one directory of 1,000 images: every group alone is within
    // bounds, together they ask for 600,000 images' blocks from a file of 48 KB.
    const Bytes bytes = test::BuildSharedDirectoryPe(600, 1000);
    const std::uint64_t block = test::MakeIconBlock(1, 1, 1, 0).size();
    const std::string module = dir.Write("shared.dll", bytes);
    const auto out = dir / "out";
    const CliRun run = RunCli("extract " + module + " --all -o " + out.string());
    EXPECT_EQ(run.status, 1);
    const std::uint64_t allowed = 4 * bytes.size() + (std::uint64_t{16} << 20);
    EXPECT_EQ(Lines(run.err),
              (std::vector<std::string>{"carvel-cli: " + module + ": 内存分配出错!",
                                        "carvel-cli: " + module + ": its icons ask for " +
                                            std::to_string(600 * 1000 * block) +
                                            " bytes of memory, more than a file of " +
                                            std::to_string(bytes.size()) + " bytes allows (" +
                                            std::to_string(allowed) + "); nothing was written"}));
    EXPECT_EQ(NamesIn(out), std::vector<std::string>{});
}

// Group names that Windows takes for devices get numbered names everywhere, so that the
// folder can be copied there whole.
TEST(CarvelCliMessages, DeviceNamesAreExtractedUnderNumberedNames) {
    test::TempDir dir;
    const Bytes icon = test::MakeIconBlock(16, 16, 4, 0x11);
    const auto group = test::MakeGroupDirectory({Entry(16, 4, icon, 1)});
    std::vector<test::PeResource> resources;
    for (const char16_t* name : {u"con", u"NUL", u"aux", u"COM1", u"lpt1", u"prn", u"nul.ico",
                                 u"Con .x", u"CON-2", u"console"}) {
        resources.push_back({14, std::u16string(name), 0, group});
    }
    resources.push_back({3, std::uint16_t{1}, 0, icon});
    const std::string pe = dir.Write("devices.dll", test::BuildPe(resources, true).bytes);
    const auto out = dir / "all";
    const CliRun run = RunCli("extract " + pe + " --all -o " + out.string());
    ASSERT_EQ(run.status, 0) << run.err;
    // In list order: "con" becomes "con-2", so the group really named "CON-2" is the
    // next in line.
    EXPECT_EQ(NamesIn(out),
              (std::vector<std::string>{"COM1-2.ico", "CON-2-2.ico", "Con-2 .x.ico", "NUL-2.ico",
                                        "aux-2.ico", "con-2.ico", "console.ico", "lpt1-2.ico",
                                        "nul-2.ico.ico", "prn-2.ico"}))
        << run.err;
}

} // namespace
} // namespace carvel
