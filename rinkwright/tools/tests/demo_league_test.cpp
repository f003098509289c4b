// A generated league, read back through the same code the editor uses.
#include "rinkwright/frame/records/default_set_names.h"
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/editing/load_team.h"
#include "rinkwright/frame/records/schedule_file.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/testing/set_fixture.h"
#include "rinkwright/tools/demo_league.h"

#include <gtest/gtest.h>
#include <set>

namespace rinkwright {
namespace {

// Picks out the seven kinds of file that LoadTeam is given here; the tests read the schedule and
// the settings straight from the map. A kind missing from the map makes at() throw, so the test
// fails there instead of going on with an empty file.
TeamFiles FilesOf(const std::map<SetFile, Bytes>& set) {
    TeamFiles f;
    f.pointer = set.at(SetFile::Pointer);
    f.team = set.at(SetFile::Team);
    f.farm = set.at(SetFile::Farm);
    f.key = set.at(SetFile::Key);
    f.attribute = set.at(SetFile::Attribute);
    f.career = set.at(SetFile::Career);
    f.season = set.at(SetFile::Season);
    return f;
}

// One league is generated for the whole suite and shared through set_. The tests only read it, so
// they can run in any order; a test that changed it would affect those after it.
class GeneratedLeague : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        DemoLeagueOptions o;
        o.seed = 11;
        o.gamesPlayed = 30;
        // 25 is the highest team number the generator takes; 26 is refused in a test below.
        o.humanTeams = {1, 25};
        auto generated = GenerateDemoLeague(o);
        ASSERT_TRUE(generated.ok());
        set_ = new std::map<SetFile, Bytes>(std::move(*generated));
    }
    static void TearDownTestSuite() { delete set_; }
    static std::map<SetFile, Bytes>* set_;
};
std::map<SetFile, Bytes>* GeneratedLeague::set_ = nullptr;

TEST_F(GeneratedLeague, EveryTeamLoadsWithFullSquadsAndSharesNoRecords) {
    const TeamFiles files = FilesOf(*set_);
    // Both sets live outside the team loop, so a repeated offset is found across teams as well as
    // within one.
    std::set<std::uint32_t> keys, stats;
    for (int t = 0; t < 28; ++t) {
        LoadedTeam loaded;
        ASSERT_TRUE(LoadTeam(files, t, loaded).ok()) << t;
        int farm = 0;
        for (int line = 1; line <= 28; ++line) {
            // Squad slot and table row must carry the same number, because the checks below use
            // line as the row index.
            ASSERT_EQ(loaded.squad[line], line) << t;
            const PlayerRow& row = loaded.table[line];
            // Rows 1 to 25 must be skaters and rows 26 to 28 goalies; the comparison fails for a
            // goalie too early as well as for a skater too late.
            EXPECT_EQ(row.fields[3] == 'G', line > 25) << t << " line " << line;
            EXPECT_FALSE(row.texts[1].empty());
            EXPECT_EQ(row.fields[1], t);
            // The key pointer must be new for all 28 teams, all-stars included: insert reports
            // false for an offset already seen.
            EXPECT_TRUE(keys.insert(Pointer::FromText(row.texts[0].bytes())->Offset()).second);
            if (t < 26) { // all-stars share the records of the originals
                EXPECT_TRUE(stats.insert(Pointer::FromText(row.texts[3].bytes())->Offset()).second);
            }
        }
        for (int slot = 1; slot <= 64; ++slot) {
            farm += loaded.farm[slot] != 0 ? 1 : 0;
        }
        // A slot holding 0 is empty. The two teams from 26 on must have all 64 slots filled.
        EXPECT_EQ(farm, t < 26 ? kDemoFarmPlayers : 64) << t;
        EXPECT_LT(loaded.keyFreePointer, files.key.size());
    }
}

TEST_F(GeneratedLeague, EachPlayerOwnsRoomForEitherLayout) {
    // Every player's three records are spaced by the larger of the two layouts, so a
    // change between skater and goalie writes into nobody else's record.
    const Bytes& key = set_->at(SetFile::Key);
    // Steps through the whole key file in records of 60 bytes, so the spare records past the free
    // pointer are checked too.
    for (std::size_t at = 0; at + 60 <= key.size(); at += 60) {
        const ByteView k(key.data() + at, 60);
        const std::uint32_t att = LoadU24(k, 36), car = LoadU24(k, 40), sea = LoadU24(k, 44);
        // The three offsets must name the same record number in their files. For record 2 they are
        // 42, 88 and 108, that is 2 times 21, 44 and 54.
        ASSERT_EQ(att % 21, 0u);
        ASSERT_EQ(car / 44, att / 21);
        ASSERT_EQ(sea / 54, att / 21);
        ASSERT_EQ(car % 44, 0u);
        ASSERT_EQ(sea % 54, 0u);
        // The end of the record is compared, not its start, so the last record must fit whole;
        // ending exactly at the end of the file is allowed.
        EXPECT_LE(att + 21, set_->at(SetFile::Attribute).size());
        EXPECT_LE(car + 44, set_->at(SetFile::Career).size());
        EXPECT_LE(sea + 54, set_->at(SetFile::Season).size());
    }
}

TEST_F(GeneratedLeague, SpareRecordsFollowTheFreePointer) {
    const Bytes& key = set_->at(SetFile::Key);
    // The pointer file begins with the 24-bit offset of the first free key record.
    const std::uint32_t free = LoadU24(set_->at(SetFile::Pointer), 0);
    EXPECT_EQ(key.size() - free, 60u * kDemoSpareRecords);
    // A spare record: no name, its own pointers, "NONE" in the carried fields.
    const ByteView spare(key.data() + free, 60);
    EXPECT_EQ(spare[3], 0);
    EXPECT_EQ(std::string(spare.begin() + 48, spare.begin() + 52), "NONE");
    // Offset 0 is the first attribute record, so a spare must point past it.
    EXPECT_GT(LoadU24(spare, 36), 0u);
}

TEST_F(GeneratedLeague, ScheduleAndStatisticsAgree) {
    const auto schedule = ReadSchedule(ByteReader(set_->at(SetFile::Schedule), "sch"));
    ASSERT_TRUE(schedule.ok());
    // Counted in single games: 26 teams make 13 games a round, and 30 rounds give 390.
    EXPECT_EQ(schedule->currentGame, 30 * 13);
    std::array<int, 26> games{}, played{}, goalsFor{};
    for (std::size_t i = 0; i < schedule->games.size(); ++i) {
        const ScheduledGame& g = schedule->games[i];
        ASSERT_NE(g.home, g.visitor);
        ASSERT_LT(g.home, 26);
        // The season runs over the turn of the year, so a valid month is from October on or up to
        // April.
        EXPECT_TRUE(g.month >= 10 || g.month <= 4) << int{g.month};
        // The played games must be exactly the first 390, with no gap and none later.
        EXPECT_EQ(g.Played(), i < 30 * 13) << i;
        ++games[g.home];
        ++games[g.visitor];
        if (g.Played()) {
            ++played[g.home];
            ++played[g.visitor];
            goalsFor[g.home] += g.homeGoals;
            goalsFor[g.visitor] += g.visitorGoals;
        }
    }
    EXPECT_EQ(schedule->games.front().month, 10);
    EXPECT_EQ(schedule->games.back().month, 4);

    const TeamFiles files = FilesOf(*set_);
    const ByteReader teams(files.team, "tem");
    for (int t = 0; t < 26; ++t) {
        // Played and unplayed games both count here, so the full season is 84 for each team.
        EXPECT_EQ(games[static_cast<std::size_t>(t)], 84);
        EXPECT_EQ(*ReadGameCount(teams, t), played[static_cast<std::size_t>(t)]);
        LoadedTeam loaded;
        ASSERT_TRUE(LoadTeam(files, t, loaded).ok());
        int goals = 0, goalieGames = 0;
        for (int line = 1; line <= 28; ++line) {
            const auto& f = loaded.table[line].fields;
            if (line <= 25) {
                // Field 30 depends on the row: goals for a skater, wins for a goalie. Only skater
                // rows may go into this sum.
                goals += f[30];
                EXPECT_EQ(f[32], f[30] + f[31]); // points
                EXPECT_LE(f[29], 30);
                EXPECT_GE(f[36], f[30]); // shots
            } else {
                goalieGames += f[29];
                EXPECT_EQ(f[29], f[30] + f[31] + f[32]); // wins + losses + ties
                // 60 for each game: a goalie with 20 games must show 1200.
                EXPECT_EQ(f[35], 60 * f[29]);
            }
        }
        // The skaters' goals must add up to the team's goals in the schedule, so no goal is lost
        // or credited twice.
        EXPECT_EQ(goals, goalsFor[static_cast<std::size_t>(t)]) << t;
        // Exactly one goalie is credited with each of the 30 games, however they are shared among
        // the three rows.
        EXPECT_EQ(goalieGames, 30) << t;
    }
}

TEST_F(GeneratedLeague, HumanCoachesAreInTheSettings) {
    const auto coaches = ReadCoaches(ByteReader(set_->at(SetFile::Settings), "set"));
    ASSERT_TRUE(coaches.ok());
    for (int t = 0; t < 26; ++t) {
        EXPECT_EQ((*coaches)[static_cast<std::size_t>(t)].human, t == 1 || t == 25) << t;
    }
}

TEST(DemoLeague, IsTheSameForASeedAndDiffersBetweenSeeds) {
    DemoLeagueOptions a, b;
    a.seed = b.seed = 5;
    a.gamesPlayed = b.gamesPlayed = 10;
    const auto x = GenerateDemoLeague(a), y = GenerateDemoLeague(b);
    ASSERT_TRUE(x.ok() && y.ok());
    // Compares every file of the set byte for byte, so anything in the generator that varies
    // between runs breaks this.
    EXPECT_EQ(*x, *y);
    b.seed = 6;
    EXPECT_NE(GenerateDemoLeague(b)->at(SetFile::Key), x->at(SetFile::Key));
    a.prefix = "ABC";
    EXPECT_FALSE(GenerateDemoLeague(a).ok());
    // The prefix is made acceptable again, so that team 26, one past the last, is the only reason
    // left to refuse.
    a.prefix = "ABCDE";
    a.humanTeams = {26};
    EXPECT_FALSE(GenerateDemoLeague(a).ok());
}

TEST(DemoLeague, WritesTheSetAndTheDefaultSetUnderTheirNames) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir / "default");
    DiskFiles files;
    DemoLeagueOptions o;
    o.prefix = "RINKS";
    ASSERT_TRUE(WriteDemoLeague(files, dir.path(), o, dir / "default").ok());
    for (SetFile f : kAllSetFiles) {
        EXPECT_TRUE(std::filesystem::exists(dir / ("RINKS" + SetFileName(f)))) << SetFileName(f);
    }
    for (const auto& entry : kDefaultSetNames) {
        // The default set must hold the same bytes as the prefixed set, only under other names.
        EXPECT_EQ(testing::ReadBytes(dir / "default" / std::string(entry.name)),
                  testing::ReadBytes(dir / ("RINKS" + SetFileName(entry.file))));
    }
    // SetFiles takes the path up to and including the prefix. Team 27 is the last one, and here it
    // is loaded from disk, not from memory.
    const SetFiles set(files, (dir / "RINKS").string());
    LoadedTeam loaded;
    EXPECT_TRUE(LoadTeam(set, 27, loaded).ok());
}

} // namespace
} // namespace rinkwright
