// rinkwright-cli's league-run, calc-injury and lines on a league the command line itself
// generated: the same seed gives the same files, and after a run every league team keeps
// its players and gets a line-up the game can use.

#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/editing/fixed_tables.h"
#include "rinkwright/editing/load_team.h"
#include "rinkwright/frame/records/key_layout.h"
#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/season/league_run.h"
#include "rinkwright/season/lines_record.h"
#include "rinkwright/testing/program_fixture.h"
#include "rinkwright/testing/run_program.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rinkwright {
namespace {

namespace fs = std::filesystem;

// Each test drives the command-line program as a separate process on a league generated in a
// temporary folder, then judges the result from the set's files, either as raw bytes or as teams
// loaded through the library. The fixture makes a new league per test and keeps its key file path
// in `key`, which the commands and the loader share. Since commands change the set in place, a
// test takes its copies or its "before" snapshot ahead of the first run.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keyed by bare file name, not path, so the maps of two folders are equal when the same names hold
// the same bytes.
std::map<std::string, std::string> DbFiles(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".db") {
            files[entry.path().filename().string()] = Read(entry.path());
        }
    }
    return files;
}

struct CliRun {
    int code = -1;
    std::string out;
};

// A process that could not be run is reported here without stopping the test; judging the exit
// code is left to the caller.
CliRun Cli(const std::vector<std::string>& args) {
    const testing::ProgramRun run = testing::RunProgram(PathFromUtf8(RINKWRIGHT_CLI), args);
    EXPECT_EQ(run.failure, "");
    return {run.exitCode, testing::PrintedText(run.out)};
}

class CliSeason : public ::testing::Test {
protected:
    void SetUp() override {
        league = dir.Path() / "a";
        // A fatal failure here keeps the test body from running on a league that was not made.
        ASSERT_EQ(Cli({"new-league", league.string(), "--prefix", "SEASN", "--seed", "8",
                       "--games-played", "25", "--human", "4,17"})
                      .code,
                  0);
        key = (league / "SEASNkey.db").string();
    }
    // Loads teams 0 to 25. A failed load is recorded but does not stop the loop, so the array has
    // 26 entries either way.
    std::array<LoadedTeam, 26> LoadAll(const fs::path& keyFile) {
        DiskFiles disk;
        SetFiles set(disk, DatabasePathOf(keyFile));
        std::array<LoadedTeam, 26> teams;
        for (int k = 0; k < 26; ++k) {
            EXPECT_TRUE(LoadTeam(set, k, teams[static_cast<std::size_t>(k)]).ok());
        }
        return teams;
    }

    ui::testing::TempDirectory dir;
    fs::path league;
    std::string key;
};

// Identifies players by the bytes of their key pointer. Row 0 is an empty line and is skipped.
// Squad and farm go into one multiset, so a move between them leaves the result equal, while a
// lost or doubled player changes it.
std::multiset<std::string> Players(const LoadedTeam& team) {
    std::multiset<std::string> keys;
    for (int row : team.squad.rows) {
        if (row != 0) {
            keys.insert(team.table[row].texts[text::kKeyPointer].bytes());
        }
    }
    for (int row : team.farm.rows) {
        if (row != 0) {
            keys.insert(team.table[row].texts[text::kKeyPointer].bytes());
        }
    }
    return keys;
}

TEST_F(CliSeason, TheSameSeedGivesTheSameFiles) {
    const fs::path copy = dir.Path() / "b";
    const fs::path other = dir.Path() / "c";
    fs::copy(league, copy);
    fs::copy(league, other);
    const CliRun a = Cli({"league-run", key, "--seed", "12"});
    const CliRun b = Cli({"league-run", (copy / "SEASNkey.db").string(), "--seed", "12"});
    // The third run uses another seed, to show that the seed matters: without it, a command that
    // ignored its seed would pass the equality checks.
    const CliRun c = Cli({"league-run", (other / "SEASNkey.db").string(), "--seed", "13"});
    ASSERT_EQ(a.code, 0);
    ASSERT_EQ(b.code, 0);
    ASSERT_EQ(c.code, 0);
    EXPECT_EQ(DbFiles(league), DbFiles(copy));
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(DbFiles(league), DbFiles(other));
    EXPECT_FALSE(a.out.empty()); // the latest injuries, or that there are none
}

TEST_F(CliSeason, AfterALeagueRunEveryTeamKeepsItsPlayersAndHasAUsableLineUp) {
    const auto before = LoadAll(key);
    ASSERT_EQ(Cli({"league-run", key, "--seed", "3", "--frequency", "20"}).code, 0);
    const auto after = LoadAll(key);
    DiskFiles disk;
    SetFiles set(disk, DatabasePathOf(key));
    auto human = ReadPlayerOperatedTeams(set);
    ASSERT_TRUE(human.ok());
    auto teamFile = set.ReadAll(SetFile::Team);
    ASSERT_TRUE(teamFile.ok());
    for (int k = 0; k < 26; ++k) {
        const LoadedTeam& was = before[static_cast<std::size_t>(k)];
        const LoadedTeam& is = after[static_cast<std::size_t>(k)];
        EXPECT_EQ(Players(was), Players(is)) << "team " << k;
        if ((*human)[static_cast<std::size_t>(k)]) {
            // Injured players leave their line empty; nobody else moves.
            for (int line = 1; line <= 28; ++line) {
                EXPECT_TRUE(is.squad[line] == 0 || is.squad[line] == was.squad[line])
                    << "team " << k << " line " << line;
            }
            // The checks below concern line-ups of teams that are not player-operated.
            continue;
        }
        std::set<int> numbers;
        int lastRank = 0;
        for (int line = 1; line <= 28; ++line) {
            const int row = is.squad[line];
            if (row == 0) {
                continue;
            }
            const PlayerRow& p = is.table[row];
            EXPECT_EQ(p.fields[field::kInjury], 0) << "team " << k << " dresses an injured player";
            // insert() reports false in `second` when the number is already in the set, which
            // exposes two dressed players with the same number.
            EXPECT_TRUE(numbers.insert(p.fields[field::kNumber]).second)
                << "team " << k << " number " << p.fields[field::kNumber] << " twice";
            for (const RetiredNumber& r : RetiredNumbers) {
                EXPECT_FALSE(r.team == k && r.number == p.fields[field::kNumber])
                    << "team " << k << " wears retired " << r.number;
            }
            if (line <= 25) {
                const std::string order = "CLRD";
                // Ranks are C 0, L 1, R 2, D 3, and may not fall from one filled line to the next:
                // a C after a D gives 0 against 3 and fails. Another letter gives npos, which
                // becomes -1 and fails even against the starting 0.
                const int rank =
                    static_cast<int>(order.find(static_cast<char>(p.fields[field::kPosition])));
                EXPECT_GE(rank, lastRank) << "team " << k << " line " << line;
                lastRank = rank;
            }
        }
        auto copies = ReadLinesCopies(ByteReader(*teamFile, "tem.db"), k);
        ASSERT_TRUE(copies.ok());
        EXPECT_EQ(copies->first, copies->second) << "team " << k;
        std::set<int> lineup;
        for (int n = 1; n <= 54; ++n) {
            const int line = copies->first.Byte(n) + 1;
            EXPECT_NE(is.squad[line], 0) << "team " << k << " byte " << n << " names an empty line";
            lineup.insert(line);
        }
        std::set<int> spare;
        for (int n = 55; n <= 62; ++n) {
            spare.insert(copies->first.Byte(n) + 1);
        }
        // Eight bytes yielding eight set entries means that no spare is named twice.
        EXPECT_EQ(spare.size(), 8u) << "team " << k;
        for (int line : spare) {
            EXPECT_EQ(lineup.count(line), 0u) << "team " << k << " spare line " << line;
        }
    }
}

TEST_F(CliSeason, CalcInjuryOnALineSavesTheInjuryAndLinesShowsTheRecord) {
    const CliRun hurt = Cli({"calc-injury", key, "--team", "2", "--line", "5", "--seed", "1"});
    ASSERT_EQ(hurt.code, 0);
    EXPECT_NE(hurt.out.find(" is out "), std::string::npos) << hurt.out;
    const auto teams = LoadAll(key);
    EXPECT_EQ(teams[2].squad[5], 0); // relegated to the farm
    // The same line again: it was emptied by the first injury, so the command now ends with 1.
    EXPECT_EQ(Cli({"calc-injury", key, "--team", "2", "--line", "5"}).code, 1);

    const CliRun lines = Cli({"lines", key, "--team", "2"});
    ASSERT_EQ(lines.code, 0);
    // One output line for each of the 62 bytes of the lines record.
    EXPECT_EQ(std::count(lines.out.begin(), lines.out.end(), '\n'), 62);
    EXPECT_EQ(lines.out.rfind(" 1 ", 0), 0u) << lines.out;
}

} // namespace
} // namespace rinkwright
