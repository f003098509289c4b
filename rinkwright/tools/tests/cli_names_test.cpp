// Names on the command line: typed in the terminal's UTF-8, stored as the set's
// Windows-1252 bytes, shown again in UTF-8; a name the key record cannot hold changes
// nothing at all.

#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/testing/run_program.h"
#include "rinkwright/testing/set_fixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace rinkwright {
namespace {

namespace fs = std::filesystem;

// Sends names with accented and other non-ASCII letters through the command-line program and
// checks them where they come out: in messages, in listings and in the bytes of files. Each
// CliNames test gets its own new league from the fixture, and RunCli returns the exit code and
// both output streams in a Cli. Printed text is compared with UTF-8 literals, while ReadFile gives
// raw bytes to compare with single-byte ones.
struct Cli {
    int exitCode = -1;
    std::string out;
    std::string err;
};

Cli RunCli(const std::vector<std::string>& args) {
    const testing::ProgramRun run = testing::RunProgram(PathFromUtf8(RINKWRIGHT_CLI), args);
    EXPECT_EQ(run.failure, "");
    return {run.exitCode, testing::PrintedText(run.out), testing::PrintedText(run.err)};
}

// Binary mode matters for the card file: text mode on Windows would turn its "\r\n" into "\n", and
// the search for that line would fail.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CliNames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(
            RunCli({"new-league", Utf8FromPath(dir.path()), "--prefix", "NAMES", "--seed", "11"})
                .exitCode,
            0);
        key = Utf8FromPath(dir / "NAMESkey.db");
    }
    // Every file of the folder, by name.
    std::map<std::string, std::string> Files() const {
        // Comparing two of these maps catches a file added, removed or changed, since both names
        // and bytes count. Subfolders are not entered.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            files[Utf8FromPath(entry.path().filename())] = ReadFile(entry.path());
        }
        return files;
    }
    // A failed dump is recorded as a test failure, but its output is still returned, so the
    // caller's own search runs too.
    std::string Dump(int team) const {
        const Cli dump = RunCli({"dump", key, "--team", std::to_string(team)});
        EXPECT_EQ(dump.exitCode, 0) << dump.err;
        return dump.out;
    }

    testing::TempDir dir;
    std::string key;
};

TEST_F(CliNames, AddPlayerStoresExactlyTheTypedNames) {
    const Cli added = RunCli(
        {"add-player", key, "--team", "5", "--first", "Zo\u00EB", "--last", "\u00C5ngstr\u00F6m"});
    EXPECT_EQ(added.exitCode, 0) << added.err;
    EXPECT_NE(added.err.find("Add current player: Adding Zo\u00EB \u00C5ngstr\u00F6m to you "
                             "roster."),
              std::string::npos)
        << added.err;
    EXPECT_NE(Dump(5).find("\"first\":\"Zo\u00EB\",\"last\":\"\u00C5ngstr\u00F6m\""),
              std::string::npos);
    // In the key file the names are the code page's single bytes.
    const std::string keyBytes = ReadFile(dir / "NAMESkey.db");
    // The length is given because a string built from the literal alone would stop at the NUL.
    // Here it is three letters and the NUL, 4 bytes.
    EXPECT_NE(keyBytes.find(std::string("Zo\xEB\0", 4)), std::string::npos);
    // Eight letters take eight bytes and the NUL makes 9; in UTF-8 the two accented letters would
    // take two bytes each, ten before the NUL. Finding the NUL right after the last letter shows
    // that the stored name ends there.
    EXPECT_NE(keyBytes.find(std::string("\xC5ngstr\xF6m\0", 9)), std::string::npos);
}

TEST_F(CliNames, ANameTheRecordCannotHoldChangesNoByte) {
    struct Case {
        std::vector<std::string> names;
        const char* which;
    };
    // Each case pairs one name that Windows-1252 has no byte for with one it can hold, so the
    // message must blame the right one and the good name must not be stored alone.
    const Case cases[] = {
        {{"--first", "Ann", "--last", "\u0141ukasz"}, "last"},
        {{"--first", "\u674E", "--last", "Able"}, "first"},
    };
    for (const Case& c : cases) {
        const auto before = Files();
        std::vector<std::string> args = {"add-player", key, "--team", "5"};
        args.insert(args.end(), c.names.begin(), c.names.end());
        const Cli refused = RunCli(args);
        EXPECT_EQ(refused.exitCode, 1) << refused.err;
        EXPECT_NE(refused.err.find("Name not changed: The " + std::string(c.which) +
                                   " name uses characters the database cannot store; the "
                                   "names were not changed."),
                  std::string::npos)
            << refused.err;
        // The message that announces an added player must not appear when the names are refused.
        EXPECT_EQ(refused.err.find("Adding"), std::string::npos) << refused.err;
        EXPECT_EQ(Files(), before) << c.which;
    }
}

TEST_F(CliNames, TheSetsNamesReachTheTerminalAsUtf8) {
    // "set" writes the name, the messages and the lines list show it, the card file keeps
    // the bytes.
    const Cli set = RunCli({"set", key, "--team", "3", "--line", "1", "first=\u00C1sd\u00EDs",
                            "last=Br\u00F8\u00DFm\u00FCller"});
    // Fatal on failure, because the steps below look for this name.
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_NE(Dump(3).find("\"first\":\"\u00C1sd\u00EDs\",\"last\":\"Br\u00F8\u00DFm\u00FCller\""),
              std::string::npos);

    const Cli lines = RunCli({"lines", key, "--team", "3"});
    EXPECT_EQ(lines.exitCode, 0) << lines.err;
    EXPECT_NE(lines.out.find("\u00C1sd\u00EDs Br\u00F8\u00DFm\u00FCller"), std::string::npos)
        << lines.out;

    const fs::path card = dir / "card.txt";
    const Cli print =
        RunCli({"print-player", key, "--team", "3", "--line", "1", "-o", Utf8FromPath(card)});
    EXPECT_EQ(print.exitCode, 0) << print.err;
    // The card is read straight from disk, so the expected name is in single bytes, such as \xDF
    // for the sharp s, and the line ends in CR LF.
    EXPECT_NE(ReadFile(card).find("      Name: \xC1sd\xEDs Br\xF8\xDFm\xFCller\r\n"),
              std::string::npos);

    const Cli removed = RunCli({"delete", key, "--team", "3", "--line", "1"});
    EXPECT_NE(removed.err.find("Confirm Delete: Remove \u00C1sd\u00EDs Br\u00F8\u00DFm\u00FCller "
                               "from your team."),
              std::string::npos)
        << removed.err;
}

} // namespace
} // namespace rinkwright
