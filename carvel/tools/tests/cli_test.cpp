// Runs the real carvel-cli on files built here and reads what it prints and writes.
#include "carvel/formats/ico_file.h"
#include "carvel/testing/dialog_fakes.h"
#include "carvel/testing/module_builder.h"
#include "carvel/testing/temp_dir.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace carvel {
namespace {

struct CliRun {
    int status = -1;
    std::string out;
};

CliRun RunCli(const std::string& arguments) {
    const std::string command = std::string(CARVEL_CLI) + " " + arguments + " 2>/dev/null";
    CliRun run;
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
    return run;
}

test::GroupEntrySpec Entry(std::uint8_t size, std::uint16_t bits, const Bytes& block,
                           std::uint16_t id) {
    return {size, size, bits, static_cast<std::uint32_t>(block.size()), id};
}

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
    EXPECT_EQ(RunCli("list " + (f.dir / "missing.dll").string()).status, 1);
    EXPECT_EQ(RunCli("list").status, 2);
}

TEST(CarvelCli, ExtractsOneItemLikeTheDialogsSave) {
    Files f;
    const std::string ico = (f.dir / "ten.ico").string();
    ASSERT_EQ(RunCli("extract " + f.pe + " -o " + ico).status, 0);
    auto parsed = ParseIco(test::ReadWholeFile(ico), ico);
    ASSERT_TRUE((parsed).ok());
    EXPECT_EQ((parsed).value().ImageCount(), 2u);

    const std::string bmp = (f.dir / "two.bmp").string();
    ASSERT_EQ(RunCli("extract " + f.pe + " --item 1 -o " + bmp).status, 0);
    const Bytes written = test::ReadWholeFile(bmp);
    ASSERT_GT(written.size(), 26u);
    EXPECT_EQ(written[0], 'B');
    EXPECT_EQ(LoadI32(written, 18), 16);

    EXPECT_EQ(RunCli("extract " + f.pe + " --item 3 -o " + ico).status, 2);
    EXPECT_EQ(RunCli("extract " + f.pe + " -o " + (f.dir / "x.txt").string()).status, 2);
}

TEST(CarvelCli, ExtractsEveryGroupUnderSafeNamesWithPngs) {
    Files f;
    const auto out = f.dir / "all";
    ASSERT_EQ(RunCli("extract " + f.pe + " --all --png -o " + out.string()).status, 0);
    for (const char* name :
         {"10.ico", "2.ico", "A_B_C.ico", "10-0.png", "10-1.png", "2-0.png", "A_B_C-0.png"}) {
        EXPECT_TRUE(std::filesystem::exists(out / name)) << name;
    }
    const Bytes png = test::ReadWholeFile(out / "2-0.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
}

TEST(CarvelCli, ExtractingIntoAFolderNeverWritesThroughALinkInIt) {
    Files f;
    test::TempDir outside;
    const Bytes kept = {'k', 'e', 'e', 'p'};
    test::WriteWholeFile(outside / "victim", kept);
    const auto out = f.dir / "all";
    std::filesystem::create_directory(out);
    // Links put where the outputs go: one at an existing file, one dangling.
    std::filesystem::create_symlink(outside / "victim", out / "2.ico");
    std::filesystem::create_symlink(outside / "created-through-link.png", out / "2-0.png");

    ASSERT_EQ(RunCli("extract " + f.pe + " --all --png -o " + out.string()).status, 0);
    EXPECT_EQ(test::ReadWholeFile(outside / "victim"), kept);
    EXPECT_FALSE(std::filesystem::exists(outside / "created-through-link.png"));
    for (const char* name : {"2.ico", "2-0.png"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(out / name)))
            << name;
    }
    auto parsed = ParseIco(test::ReadWholeFile(out / "2.ico"), "2.ico");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value().ImageCount(), 1u);
}

TEST(CarvelCli, NamesThatDifferOnlyInCaseGetFilesOfTheirOwn) {
    test::TempDir dir;
    const Bytes icon = test::MakeIconBlock(16, 16, 4, 0x11);
    const auto group = test::MakeGroupDirectory({Entry(16, 4, icon, 1)});
    const std::string pe = (dir / "case.dll").string();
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
    std::sort(names.begin(), names.end());
    // In list order (case-blind, then by bytes): MIXED, Mixed, mixed.
    EXPECT_EQ(names, (std::vector<std::string>{"MIXED.ico", "Mixed-2.ico", "mixed-3.ico"}));
}

} // namespace
} // namespace carvel
