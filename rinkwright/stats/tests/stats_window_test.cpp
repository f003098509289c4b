/*
 * Tests the model behind the statistics window: a test fills a PlayerTable and a small set of
 * files on disk, opens a StatsModel on them and reads back screen text, sort keys or file bytes.
 * StatsFixture holds these parts and sets the order: tiny must be complete before Write(), and
 * Write() must come before Open(), while the table may change until Open(). SaveCurrent stores a
 * team's totals in the LatestGames file, and LastGames shows what the table has gained since, so
 * it needs an earlier save.
 */
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/frame/records/statistics_layout.h"
#include "rinkwright/frame/records/team_layout.h"
#include "rinkwright/stats/stats_window.h"
#include "rinkwright/testing/set_fixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace rinkwright {
namespace {

using statistics_layout::latest_games::SlotPosition;
using testing::Put;
using testing::PutText;

constexpr int kTeam = 2; // a league team whose block does not start the file

// Values from field `from` on (29: the regular current season).
void Season(PlayerRow& r, std::initializer_list<int> values, int from = 29) {
    // The values go to consecutive fields: {5, 1, 1, 2} sets 29 to 32, which are games, goals,
    // assists and points for a skater. Fields after the list keep what they had.
    for (int v : values) {
        r.fields[static_cast<std::size_t>(from++)] = v;
    }
}

// A small team on a small set: the team file carries the names the window shows.
struct StatsFixture {
    testing::TempDir dir;
    DiskFiles files;
    testing::TinySet tiny;
    std::unique_ptr<SetFiles> set;
    std::unique_ptr<PlayerTable> table = std::make_unique<PlayerTable>();

    // Both teams get an abbreviation at the start of their record and a full name from byte 6. The
    // caption tests read the name, and the print test needs the abbreviation for its file name.
    StatsFixture() {
        for (int t : {kTeam, team_layout::kEastAllStars}) {
            PutText(tiny[SetFile::Team], team_layout::RecordPosition(t), "BUF");
            PutText(tiny[SetFile::Team], team_layout::BytePosition(t, 6),
                    t == kTeam ? "Buffalo Sabres" : "East All Stars");
        }
    }
    // Puts tiny on disk and opens the set there. Later changes to tiny do not reach the files, and
    // Open() dereferences set, so a test calls this in between.
    void Write() { set = std::make_unique<SetFiles>(files, tiny.WriteTo(dir.path(), "TEST1")); }

    // The reference points into *table, so a test can go on filling the row with Season or set
    // single fields.
    PlayerRow& Player(int row, const std::string& first, const std::string& last, char position,
                      int number) {
        PlayerRow& r = (*table)[row];
        r.texts[text::kFirstName] = SetText::FromBytes(first);
        r.texts[text::kLastName] = SetText::FromBytes(last);
        r.fields[field::kPosition] = position;
        r.fields[field::kNumber] = number;
        return r;
    }
    // Throws when the model cannot be opened, so a test gets a ready model or fails with the error
    // text.
    StatsModel Open(int team, int currentGame) {
        auto model = OpenStats(*set, *table, team, currentGame);
        if (!model) {
            throw std::runtime_error(model.error().message);
        }
        return std::move(*model);
    }
};

TEST(StatsWindow, TheSeasonsProgressChoosesTheView) {
    struct Case {
        int currentGame;
        StatsView view;
        const char* caption;
    };
    // The values sit on both sides of each border: game 0 against 1, and 84 against 85.
    const Case cases[] = {{0, StatsView::PreviousRegular, "95-96 Regular Season Statistics"},
                          {1, StatsView::CurrentRegular, "Current Season Statistics"},
                          {84, StatsView::CurrentRegular, "Current Season Statistics"},
                          {85, StatsView::CurrentPlayoff, "Current Season Playoff Statistics"},
                          {112, StatsView::CurrentPlayoff, "Current Season Playoff Statistics"}};
    StatsFixture f;
    f.Write();
    for (const Case& c : cases) {
        const StatsModel m = f.Open(kTeam, c.currentGame);
        EXPECT_EQ(m.View(), c.view) << c.currentGame;
        EXPECT_EQ(m.Screen().caption, c.caption) << c.currentGame;
        EXPECT_EQ(m.Screen().teamName, "Buffalo Sabres");
        EXPECT_EQ(m.Screen().skaterHeader, std::vector<std::string>{std::string(kSkaterHeader)});
        EXPECT_EQ(m.Screen().goalieHeader, std::vector<std::string>{std::string(kGoalieHeader)});
    }
    EXPECT_EQ(DefaultStatsView(0), StatsView::PreviousRegular);
    EXPECT_EQ(StatsViewCaption(StatsView::PreviousPlayoff), "95-96 Season Playoff Statistics");
}

TEST(StatsWindow, AllStarTeamsBringTheirSquadOnlyAndHaveNoSnapshotCommands) {
    StatsFixture f;
    // Row 28 is the last one copied for an all-star team; row 29 reaches only the table of a
    // league team.
    f.Player(28, "Last", "Squad", 'G', 1);
    f.Player(29, "Farm", "Player", 'C', 2);
    f.Write();
    const StatsModel league = f.Open(kTeam, 10);
    EXPECT_TRUE(league.Screen().saveCurrentVisible);
    EXPECT_TRUE(league.Screen().lastGamesVisible);
    EXPECT_EQ(CopyStatsTable(*f.table, kTeam)[29].firstName, "Farm");

    StatsModel allStars = f.Open(team_layout::kEastAllStars, 10);
    EXPECT_FALSE(allStars.Screen().saveCurrentVisible);
    EXPECT_FALSE(allStars.Screen().lastGamesVisible);
    EXPECT_EQ(allStars.Screen().teamName, "East All Stars");
    const StatsTable copy = CopyStatsTable(*f.table, team_layout::kEastAllStars);
    EXPECT_EQ(copy[28].firstName, "Last");
    EXPECT_EQ(copy[29], StatsRow{});
    const Bytes before = testing::ReadBytes(f.set->Path(SetFile::LatestGames));
    // For an all-star team the save answers with a notice and LastGames with none. The bytes
    // compared below show that neither changed the file.
    EXPECT_TRUE(allStars.SaveCurrent(*f.set).has_value());
    EXPECT_EQ(allStars.LastGames(*f.set), std::nullopt);
    EXPECT_EQ(testing::ReadBytes(f.set->Path(SetFile::LatestGames)), before);
}

TEST(StatsWindow, SortItemsChangeTheirKindsKeysAndAViewChangeRestoresTheDefaults) {
    StatsFixture f;
    f.Write();
    StatsModel m = f.Open(kTeam, 10);
    EXPECT_EQ(m.SkaterKeys(), kDefaultSkaterKeys);
    EXPECT_EQ(m.GoalieKeys(), kDefaultGoalieKeys);
    // OnMenu returns true for a name it handles. A sort item replaces the keys of its own kind and
    // leaves the other kind alone.
    EXPECT_TRUE(m.OnMenu("Sort_plajer"));
    EXPECT_EQ(m.SkaterKeys(), (SortKeys{2, 32, 37}));
    EXPECT_EQ(m.GoalieKeys(), kDefaultGoalieKeys);
    EXPECT_TRUE(m.OnMenu("Sort_goasav"));
    EXPECT_EQ(m.GoalieKeys(), (SortKeys{39, 38, 30}));
    // Unlike a sort item, a change of view resets both kinds, so the jersey and save sorts chosen
    // above are gone.
    EXPECT_TRUE(m.OnMenu("LSPlayoff"));
    EXPECT_EQ(m.Screen().caption, "95-96 Season Playoff Statistics");
    EXPECT_EQ(m.SkaterKeys(), kDefaultSkaterKeys);
    EXPECT_EQ(m.GoalieKeys(), kDefaultGoalieKeys);
    EXPECT_FALSE(m.OnMenu("Print_stats"));
}

TEST(StatsWindow, ResortingRefillsBothListsInTheNewOrder) {
    StatsFixture f;
    // Points are 2 and 8, jerseys 9 and 3, so the two orders differ: Bob leads by points, Ann by
    // jersey, where the higher number goes first.
    Season(f.Player(1, "Ann", "Few", 'C', 9), {5, 1, 1, 2});
    Season(f.Player(2, "Bob", "Many", 'L', 3), {5, 4, 4, 8});
    f.Write();
    StatsModel m = f.Open(kTeam, 10);
    ASSERT_EQ(m.Screen().lists.skaterLines.size(), 2U);
    EXPECT_EQ(m.Screen().lists.skaterLines[0].substr(0, 11), "3  Bob Many");
    m.OnMenu("Sort_plajer");
    EXPECT_EQ(m.Screen().lists.skaterLines[0].substr(0, 10), "9  Ann Few");
}

// The bytes of one 55-byte slot of the team's block.
Bytes Slot(const Bytes& file, int team, int slot) {
    // SlotPosition counts bytes from 1, the iterators from 0.
    const auto at = static_cast<std::ptrdiff_t>(SlotPosition(team, slot) - 1);
    return Bytes(file.begin() + at, file.begin() + at + 55);
}

// Builds a slot by hand: first name from byte 0, last name from 16, numbers from 33, two bytes
// each with the low byte first. A skater passes nine numbers, 18 bytes, so the last 4 bytes keep
// the value of rest; a goalie passes eleven and fills the slot up to 55. The names have to fit in
// 16 and 17 bytes.
Bytes Expected(const std::string& first, const std::string& last,
               std::initializer_list<std::uint8_t> values, std::uint8_t rest) {
    Bytes b(55, rest);
    // The name area is cleared first, so short names are followed by zeros and not by rest.
    std::fill_n(b.begin(), 33, 0);
    std::copy(first.begin(), first.end(), b.begin());
    std::copy(last.begin(), last.end(), b.begin() + 16);
    std::copy(values.begin(), values.end(), b.begin() + 33);
    return b;
}

TEST(StatsWindow, SaveCurrentWritesTheRowsInTheirOrderWithSeasonAndPlayoffsSummed) {
    StatsFixture f;
    // Bob has more points and comes first once sorted.
    PlayerRow& ann = f.Player(1, "Ann", "Few", 'C', 9);
    Season(ann, {5, 1, 1, 2, 0, 0, 4, 10, 253});
    // With -2 from the playoffs the sum is -5, stored in two bytes as 65531 = 255 x 256 + 251,
    // hence 251, 255 in Ann's slot.
    ann.fields[37] = -3;
    // A skater's playoff block starts at 29 + 9 = 38; a goalie's starts at 29 + 11 = 40, as used
    // for Gus below.
    Season(ann, {2, 0, 0, 0, 0, 0, 2, 3, -2}, 38);
    PlayerRow& bob = f.Player(2, "Bob", "Many", 'L', 3);
    Season(bob, {5, 4, 4, 8, 1, 0, 300, 20, 2});
    Season(bob, {1, 1, 0, 1, 0, 0, 0, 2, 1}, 38);
    PlayerRow& gus = f.Player(26, "Gus", "Stopper", 'G', 30);
    Season(gus, {3, 2, 1, 0, 1, 0, 180, 7, 0, 80, 0});
    Season(gus, {1, 1, 0, 0, 0, 0, 4800, 2, 0, 20, 0}, 40);
    // What a skater's slot leaves alone must stay.
    std::fill(f.tiny[SetFile::LatestGames].begin(), f.tiny[SetFile::LatestGames].end(), 0xAB);
    f.Write();
    StatsModel m = f.Open(kTeam, 10);
    EXPECT_EQ(m.SaveCurrent(*f.set), std::nullopt);

    const Bytes cur = testing::ReadBytes(f.set->Path(SetFile::LatestGames));
    // A team's block is 92 slots of 55 bytes, 5060 in all, and the file holds 26 blocks.
    ASSERT_EQ(cur.size(), 5060U * 26);
    // Bob's 5 + 1 games give 6, and his 300 + 0 penalty minutes are 1 x 256 + 44, stored as 44, 1.
    // His 9 points against Ann's 2 put him in slot 1 although his table row is 2.
    EXPECT_EQ(
        Slot(cur, kTeam, 1),
        Expected("Bob", "Many", {6, 0, 5, 0, 4, 0, 9, 0, 1, 0, 0, 0, 44, 1, 22, 0, 3, 0}, 0xAB));
    EXPECT_EQ(
        Slot(cur, kTeam, 2),
        Expected("Ann", "Few", {7, 0, 1, 0, 1, 0, 2, 0, 0, 0, 0, 0, 6, 0, 13, 0, 251, 255}, 0xAB));
    // Every other skater row is empty, the goalies last.
    EXPECT_EQ(Slot(cur, kTeam, 3),
              Expected("", "", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0xAB));
    // 180 + 4800 minutes = 4980 = 19 x 256 + 116.
    EXPECT_EQ(Slot(cur, kTeam, 92),
              Expected("Gus", "Stopper",
                       {4, 0, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0, 116, 19, 9, 0, 0, 0, 100, 0, 0, 0},
                       0xAB));
    // Nothing outside the team's block moved.
    const auto start = static_cast<std::ptrdiff_t>(SlotPosition(kTeam, 1) - 1);
    EXPECT_TRUE(std::all_of(cur.begin(), cur.begin() + start, [](auto b) { return b == 0xAB; }));
    EXPECT_TRUE(
        std::all_of(cur.begin() + start + 5060, cur.end(), [](auto b) { return b == 0xAB; }));
}

TEST(StatsWindow, SaveCurrentCreatesAMissingFileWithEmptyBlocksBeforeTheTeam) {
    StatsFixture f;
    f.Player(1, "Ann", "Few", 'C', 9);
    f.tiny.files.erase(SetFile::LatestGames);
    f.Write();
    const StatsModel m = f.Open(kTeam, 10);
    EXPECT_EQ(m.SaveCurrent(*f.set), std::nullopt);
    const Bytes cur = testing::ReadBytes(f.set->Path(SetFile::LatestGames));
    // The new file reaches just to the end of the team's block: two empty blocks and its own, 3 x
    // 5060 = 15180 bytes.
    ASSERT_EQ(cur.size(), 5060U * (kTeam + 1));
    EXPECT_EQ(Slot(cur, kTeam, 1)[0], 'A');
    EXPECT_TRUE(
        std::all_of(cur.begin(), cur.begin() + 5060 * kTeam, [](auto b) { return b == 0; }));
}

TEST(StatsWindow, LastGamesWithoutSavedStatisticsSaysSoAndChangesNothing) {
    for (bool shortFile : {false, true}) {
        StatsFixture f;
        Season(f.Player(1, "Ann", "Few", 'C', 9), {5, 1, 1, 2});
        if (shortFile) {
            // The team's block starts after 10120 bytes, so only its first 100 are there. A block
            // cut short is answered like a missing file.
            f.tiny[SetFile::LatestGames].resize(5060 * kTeam + 100);
        } else {
            f.tiny.files.erase(SetFile::LatestGames);
        }
        f.Write();
        StatsModel m = f.Open(kTeam, 10);
        // Copies taken before the call, to show that a refused LastGames leaves both the table and
        // the lists alone.
        const StatsTable table = m.Table();
        const StatsScreen screen = m.Screen();
        EXPECT_EQ(m.LastGames(*f.set),
                  (StatsNotice{"You have to save the current statistics to use this option.",
                               "File not found"}));
        EXPECT_EQ(m.Table(), table);
        EXPECT_EQ(m.Screen().lists, screen.lists);
    }
}

TEST(StatsWindow, LastGamesShowsWhatWasGainedSinceTheSave) {
    StatsFixture f;
    PlayerRow& ann = f.Player(1, "Ann", "Few", 'C', 9);
    Season(ann, {5, 1, 1, 2, 0, 0, 4, 10, 1});
    PlayerRow& bob = f.Player(2, "Bob", "Many", 'L', 3);
    Season(bob, {5, 4, 4, 8, 1, 0, 300, 20, 2});
    PlayerRow& gus = f.Player(26, "Gus", "Stopper", 'G', 30);
    Season(gus, {3, 2, 1, 0, 1, 0, 180, 7, 0, 80, 0});
    f.Write();
    // The save goes through a temporary model at game 10. The model opened further down reads the
    // table after the changes.
    ASSERT_EQ(f.Open(kTeam, 10).SaveCurrent(*f.set), std::nullopt);

    // Two more games: Ann scores twice in a playoff game, Bob sits, Gus plays one.
    (*f.table)[1].fields[38] = 1;
    (*f.table)[1].fields[39] = 2;
    (*f.table)[1].fields[41] = 2;
    (*f.table)[1].fields[45] = 4;
    (*f.table)[26].fields[29] = 4;
    (*f.table)[26].fields[31] = 2;
    (*f.table)[26].fields[35] = 240;
    (*f.table)[26].fields[36] = 10;
    (*f.table)[26].fields[38] = 110;
    StatsModel m = f.Open(kTeam, 12);
    // Gus gained only in the regular season and still shows up in this playoff view, because the
    // gain is taken from regular season and playoffs together, whatever view is open.
    EXPECT_TRUE(m.OnMenu("CSPlayoff"));
    const StatsTable before = m.Table();
    EXPECT_EQ(m.LastGames(*f.set), std::nullopt);
    EXPECT_EQ(m.Screen().caption, "Current Season Playoff Statistics");
    // Ann's 2 goals on 4 shots make 50.0 percent. Bob gained no game and is left out.
    EXPECT_EQ(m.Screen().lists.skaterLines,
              std::vector<std::string>{
                  "9  Ann Few             C    1   2   0   2   0  0   0   4   0  50.0"});
    // Gus: 4 - 3 = 1 game, 240 - 180 = 60 minutes, 10 - 7 = 3 goals against and 110 - 80 = 30
    // shots. That gives 3 x 60 / 60 = 3.00 and (30 - 3) / 30 = .900.
    EXPECT_EQ(m.Screen().lists.goalieLines,
              std::vector<std::string>{
                  "30 Gus Stopper         G    1  0  1  0  0  0   60   3 3.00   30  .900"});
    // The gains go to the lists only; the model's table keeps the full season values.
    EXPECT_EQ(m.Table(), before);
}

TEST(StatsWindow, LastGamesWithNoGamesSinceTheSaveListsEveryPlayer) {
    StatsFixture f;
    Season(f.Player(1, "Ann", "Few", 'C', 9), {5, 1, 1, 2});
    Season(f.Player(26, "Gus", "Stopper", 'G', 30), {3, 2, 1, 0, 1, 0, 180, 7, 0, 80, 0});
    f.Write();
    StatsModel m = f.Open(kTeam, 10);
    ASSERT_EQ(m.SaveCurrent(*f.set), std::nullopt);
    EXPECT_EQ(m.LastGames(*f.set), std::nullopt);
    // When nobody has gained a game, the players are listed with zeros instead of being dropped.
    // Zero shots show as 0.0 percent.
    EXPECT_EQ(m.Screen().lists.skaterLines,
              std::vector<std::string>{
                  "9  Ann Few             C    0   0   0   0   0  0   0   0   0   0.0"});
    EXPECT_EQ(m.Screen().lists.goalieLines.size(), 1U);
}

TEST(StatsWindow, PrintWritesTheReportWithCrLfLineEnds) {
    StatsFixture f;
    Season(f.Player(1, "Ann", "Few", 'C', 9), {5, 1, 1, 2, 0, 0, 4, 3, 1});
    Season(f.Player(26, "Gus", "Stopper", 'G', 30), {2, 1, 1, 0, 0, 0, 120, 5, 0, 40, 0});
    f.Write();
    const StatsModel m = f.Open(kTeam, 10);
    // The ratio columns are worked out from the others: 1 goal on 3 shots is 33.3, 5 x 60 / 120 is
    // 2.50 and (40 - 5) / 40 is .875, although Season set the goalie's own two ratio fields to 0.
    const std::string expected =
        "Current Season Statistics\r\n\r\nBuffalo Sabres\r\n\r\n"
        "#  Name               Pos  GP   G   A   P  PP SH PIM   S +/-    G%\r\n" +
        std::string(66, '-') +
        "\r\n"
        "9  Ann Few             C    5   1   1   2   0  0   4   3   1  33.3\r\n"
        "\r\n"
        "#  Name               Pos  GP  W  L  T SO EN  MIN  GA  GAA   SA    S%\r\n" +
        std::string(69, '-') +
        "\r\n"
        "30 Gus Stopper         G    2  1  1  0  0  0  120   5 2.50   40  .875\r\n"
        "\r\n"
        "Rinkwright v1.0";
    EXPECT_EQ(m.PrintText(), expected);
    // BUF is the abbreviation that the fixture wrote to the team's record.
    EXPECT_EQ(m.DefaultPrintFileName(), "BUFstats.txt");
    const auto path = f.dir / "BUFstats.txt";
    EXPECT_EQ(m.Print(f.files, path), std::nullopt);
    const Bytes written = testing::ReadBytes(path);
    // The file ends with one more line end than PrintText returns.
    EXPECT_EQ(std::string(written.begin(), written.end()), expected + "\r\n");

    // The folder does not exist, so the write fails, and the failure comes back as a notice for
    // the user.
    const auto notice = m.Print(f.files, f.dir / "no such folder" / "x.txt");
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->caption, "Print Stats");
}

TEST(StatsWindow, PlayersWithoutGamesAreListedBeforeTheFirstGameOnly) {
    StatsFixture f;
    f.Player(1, "Ann", "Rookie", 'C', 9);
    f.Player(26, "Gus", "Rookie", 'G', 30);
    f.Write();
    for (int currentGame : {0, 1}) {
        const StatsModel m = f.Open(kTeam, currentGame);
        // Neither player has a game. Before the first game they are listed all the same; from game
        // 1 on such rows are dropped.
        const std::size_t expected = currentGame == 0 ? 1 : 0;
        EXPECT_EQ(m.Screen().lists.skaterLines.size(), expected) << currentGame;
        EXPECT_EQ(m.Screen().lists.goalieLines.size(), expected) << currentGame;
    }
}

TEST(StatsWindow, APlayoffViewListsOnlyPlayersWithPlayoffGames) {
    StatsFixture f;
    Season(f.Player(1, "Ann", "Few", 'C', 9), {5, 1, 1, 2});
    // The tenth value lands in field 29 + 9 = 38 and gives Bob one playoff game; Ann has none.
    Season(f.Player(2, "Bob", "Many", 'L', 3), {5, 4, 4, 8, 0, 0, 0, 0, 0, 1});
    f.Write();
    const StatsModel m = f.Open(kTeam, 90);
    ASSERT_EQ(m.Screen().lists.skaterLines.size(), 1U);
    EXPECT_EQ(m.Screen().lists.skaterLines[0].substr(0, 11), "3  Bob Many");
}

} // namespace
} // namespace rinkwright
