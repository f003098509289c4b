// One writer per set, as two users meet it: while another program holds the set (here the
// test itself, with the lock rinkwright takes), every command that writes is refused with a
// message and writes nothing; once it is free, the same edit lands. Then two edits started
// together: each either lands or is refused, and none is lost silently.

#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/testing/program_fixture.h"
#include "rinkwright/testing/run_program.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace rinkwright {
namespace {

namespace fs = std::filesystem;

testing::ProgramRun RunCli(const std::vector<std::string>& args) {
    return testing::RunProgram(PathFromUtf8(RINKWRIGHT_CLI), args);
}

testing::ProgramRun Cli(const std::vector<std::string>& args) {
    testing::ProgramRun run = RunCli(args);
    EXPECT_EQ(run.failure, "");
    return run;
}

std::map<std::string, std::string> SetFilesIn(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".db") {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in),
                                                       std::istreambuf_iterator<char>()};
        }
    }
    return files;
}

// Whether dump's JSON has `weight` (the sixth field) on squad line `line`.
bool ShowsWeight(const std::string& json, int line, int weight) {
    const std::regex row("\"row\":" + std::to_string(line) + ",[^}]*\"fields\":\\[(-?[0-9]+,){5}" +
                         std::to_string(weight) + ",");
    return std::regex_search(json, row);
}

class OneWriterPerSet : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path set = dir.Path() / "set";
        ASSERT_EQ(
            Cli({"new-league", Utf8FromPath(set), "--prefix", "LOCKS", "--seed", "9"}).exitCode, 0);
        folder = set;
        key = Utf8FromPath(set / "LOCKSkey.db");
    }

    ui::testing::TempDirectory dir;
    fs::path folder;
    std::string key;
};

TEST_F(OneWriterPerSet, EveryWritingCommandIsRefusedWhileAnotherProgramHoldsTheSet) {
    const auto before = SetFilesIn(folder);
    {
        DiskFiles disk;
        const SetFiles held(disk, DatabasePathOf(PathFromUtf8(key)));
        ASSERT_TRUE(held.Prepare().ok());
        const std::vector<std::vector<std::string>> commands = {
            {"set", key, "--team", "1", "--line", "1", "weight=201"},
            {"relegate", key, "--team", "1", "--line", "4"},
            {"trade", key, "--team", "1", "--partner", "2", "--out", "3"},
            {"sort", key, "--team", "1"},
            {"roster-moves", key, "--team", "1", "--seed", "3"},
        };
        for (const auto& command : commands) {
            SCOPED_TRACE(command[0]);
            const testing::ProgramRun run = Cli(command);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_NE(run.err.find("in use"), std::string::npos) << run.err;
        }
        EXPECT_EQ(SetFilesIn(folder), before) << "a refused command wrote to the set";
    }
    // Let go: the same edit lands.
    const testing::ProgramRun edit = Cli({"set", key, "--team", "1", "--line", "1", "weight=201"});
    EXPECT_EQ(edit.exitCode, 0) << edit.err;
    const testing::ProgramRun dump = Cli({"dump", key, "--team", "1"});
    EXPECT_TRUE(ShowsWeight(dump.out, 1, 201)) << dump.out;
}

// Twenty pairs of edits at once, each pair to two lines: every edit that ends with 0 is in
// the set afterwards, every other one said why.
TEST_F(OneWriterPerSet, OfTwoEditsAtOnceNoneIsLostSilently) {
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE(round);
        const int weights[2] = {150 + round, 200 + round};
        testing::ProgramRun runs[2];
        const auto edit = [&](int i) {
            runs[i] = RunCli({"set", key, "--team", "2", "--line", std::to_string(i + 1),
                              "weight=" + std::to_string(weights[i])});
        };
        std::thread first(edit, 0);
        edit(1);
        first.join();
        const testing::ProgramRun dump = Cli({"dump", key, "--team", "2"});
        ASSERT_EQ(dump.exitCode, 0) << dump.err;
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i + 1);
            ASSERT_EQ(runs[i].failure, "");
            if (runs[i].exitCode == 0) {
                EXPECT_TRUE(ShowsWeight(dump.out, i + 1, weights[i]))
                    << "the edit ended with 0 but is not in the set";
            } else {
                EXPECT_NE(runs[i].err.find("in use"), std::string::npos)
                    << "failed without saying why: " << runs[i].err;
            }
        }
    }
}

} // namespace
} // namespace rinkwright
