// A new player from the command line lands only on a spare record: with the pointer file
// damaged so that it names a player's record, add-player refuses, says why, and leaves
// every byte of the set's folder as it was; the same set with its pointer file whole takes
// the player.

#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/testing/run_program.h"
#include "rinkwright/testing/set_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rinkwright {
namespace {

namespace fs = std::filesystem;

testing::ProgramRun Cli(const std::vector<std::string>& args) {
    testing::ProgramRun run = testing::RunProgram(PathFromUtf8(RINKWRIGHT_CLI), args);
    EXPECT_EQ(run.failure, "");
    return run;
}

TEST(CliAddPlayer, RefusesAFreePointerThatNamesAPlayerAndChangesNoByte) {
    testing::TempDir dir;
    const fs::path folder = dir / "set";
    ASSERT_EQ(
        Cli({"new-league", Utf8FromPath(folder), "--prefix", "SPARE", "--seed", "5"}).exitCode, 0);
    const std::string key = Utf8FromPath(folder / "SPAREkey.db");
    const std::vector<std::string> add = {"add-player", key,   "--team", "5",
                                          "--first",    "Ann", "--last", "Able"};

    const Bytes whole = testing::ReadBytes(folder / "SPAREpnt.db");
    testing::WriteBytes(folder / "SPAREpnt.db", Bytes{0, 0, 0, 0});
    const auto before = testing::FolderBytes(folder);
    const testing::ProgramRun refused = Cli(add);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("No spare record: SPAREpnt.db points to a player record that is "
                               "in use, so no new player can be added: the record at offset 0 "
                               "of SPAREkey.db is the player on squad line 1 of Anaheim."),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.err.find("Add current player"), std::string::npos)
        << "refused before anything is asked";
    EXPECT_TRUE(testing::FolderBytes(folder) == before);

    testing::WriteBytes(folder / "SPAREpnt.db", whole);
    const testing::ProgramRun added = Cli(add);
    EXPECT_EQ(added.exitCode, 0) << added.err;
    EXPECT_NE(Cli({"dump", key, "--team", "5"}).out.find("\"first\":\"Ann\",\"last\":\"Able\""),
              std::string::npos);
}

} // namespace
} // namespace rinkwright
