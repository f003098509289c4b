/*
 * Checks the text reports against the window models, on a generated league in a temporary
 * directory and on one schedule built by hand. The standings and statistics reports must agree
 * with what TeamstatModel and StatsModel give for the same set, so much of the expected text comes
 * from those models. Tests that need a league build their own, so what one saves is not seen by
 * another.
 */
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/stats/report_text.h"
#include "rinkwright/testing/set_fixture.h"
#include "rinkwright/tools/demo_league.h"

#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace rinkwright {
namespace {

// Splits at LF only: a CR would stay at the end of its line, and a final LF adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A generated league with 40 rounds played.
struct League {
    // Members are destroyed in reverse order, so the set goes before the files object it was built
    // on, and the directory goes last.
    testing::TempDir dir;
    DiskFiles files;
    std::unique_ptr<SetFiles> set;

    League() {
        DemoLeagueOptions o;
        o.prefix = "REPT1";
        o.seed = 3;
        o.gamesPlayed = 40;
        // Throws because gtest's ASSERT macros cannot be used in a constructor.
        if (!WriteDemoLeague(files, dir.path(), o).ok()) {
            throw std::runtime_error("demo league");
        }
        set = std::make_unique<SetFiles>(files, (dir / o.prefix).string());
    }
};

TEST(ReportText, StandingsAreTheFourDivisionsWithTheirLabelsLines) {
    League league;
    auto schedule = ReadSetSchedule(*league.set);
    ASSERT_TRUE(schedule.ok());
    const std::string text = StandingsText(*schedule);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 4U + 26U);

    TeamstatModel window;
    ASSERT_EQ(window.Activate(*schedule), std::nullopt);
    std::vector<std::string> expected;
    for (int d = 1; d <= 4; ++d) {
        expected.push_back(std::string(DivisionName(d)));
        // The label holds the same lines, each after CR LF.
        std::string label = window.Screen().divisions[static_cast<std::size_t>(d - 1)];
        for (std::size_t at = 0; (at = label.find("\r\n", at)) != std::string::npos;) {
            const std::size_t next = label.find("\r\n", at + 2);
            // For the last line `next` is npos: the count is then huge, substr cuts it at the
            // label's end, and setting `at` to the size ends the loop.
            expected.push_back(label.substr(at + 2, next - at - 2));
            at = next == std::string::npos ? label.size() : next;
        }
    }
    EXPECT_EQ(lines, expected);
    // The positions follow from division sizes 6, 7, 6 and 7: 0, then 0+1+6=7, 7+1+7=15 and
    // 15+1+6=22.
    EXPECT_EQ(lines[0], "Northeast Division");
    EXPECT_EQ(lines[7], "Atlantic Division");
    EXPECT_EQ(lines[15], "Central Division");
    EXPECT_EQ(lines[22], "Pacific Division");

    // 40 rounds of 13 games: every game counted for both teams.
    int games = 0, points = 0;
    for (int t = 1; t <= 26; ++t) {
        games += window.Standings()[t][standings_column::kGames];
        points += window.Standings()[t][standings_column::kPoints];
    }
    EXPECT_EQ(games, 2 * 40 * 13);
    // A win gives 2 points and a tie 1 to each side, so a game hands out two points either way and
    // both sums are 1040.
    EXPECT_EQ(points, 2 * 40 * 13);
}

TEST(ReportText, ScheduleTextIsTheDayOfAGame) {
    Schedule s;
    s.currentGame = 1;
    s.games.assign(1092, ScheduledGame{4, 14, 24, 25, 255, 255});
    s.games[0] = {10, 6, 1, 2, 3, 1};
    s.games[1] = {10, 6, 9, 11, 2, 2};
    s.games[2] = {10, 6, 0, 3, 255, 255};
    auto text = ScheduleText(s);
    ASSERT_TRUE(text.ok());
    // Visitors come first in names and score, so 3 home goals and 1 away read "1 - 3"; the
    // unplayed game keeps its tab with nothing after it.
    EXPECT_EQ(*text, "Upcoming Games\nOctober 6.\nBuffalo at Boston\t 1 - 3\n"
                     "Montreal at Hartford\t 2 - 2\nCalgary at Anaheim\t\n");
    auto later = ScheduleText(s, 1091);
    ASSERT_TRUE(later.ok());
    // Heading and date, then the 1092 - 3 = 1089 filler games, which share April 14.
    EXPECT_EQ(Lines(*later).size(), 2U + 1089U);
    EXPECT_FALSE(ScheduleText(s, 1092).ok());
    EXPECT_FALSE(ScheduleText(s, -1).ok());
}

TEST(ReportText, StatsReportIsWhatPrintWrites) {
    League league;
    auto model = PrepareStats(*league.set, {1, std::nullopt, "Sort_plagoa", "Sort_goagaa"});
    ASSERT_TRUE(model.ok()) << model.error().message;
    EXPECT_EQ(model->View(), StatsView::CurrentRegular);
    EXPECT_EQ(model->SkaterKeys(), (SortKeys{30, 32, 37}));
    EXPECT_EQ(model->GoalieKeys(), (SortKeys{37, 30, 32}));
    const auto path = league.dir / model->DefaultPrintFileName();
    ASSERT_EQ(model->Print(league.files, path), std::nullopt);
    const Bytes written = testing::ReadBytes(path);
    EXPECT_EQ(StatsReportBytes(*model), std::string(written.begin(), written.end()));
    // The caption's 25 characters plus CR LF make 27.
    EXPECT_EQ(StatsReportBytes(*model).substr(0, 27), "Current Season Statistics\r\n");

    auto previous = PrepareStats(*league.set, {1, StatsView::PreviousPlayoff, "", ""});
    ASSERT_TRUE(previous.ok());
    EXPECT_EQ(previous->Screen().caption, "95-96 Season Playoff Statistics");
}

TEST(ReportText, RefusesSortItemsOfTheWrongKindAndTeamsOutOfRange) {
    League league;
    EXPECT_FALSE(PrepareStats(*league.set, {1, std::nullopt, "Sort_goagaa", ""}).ok());
    EXPECT_FALSE(PrepareStats(*league.set, {1, std::nullopt, "", "Sort_plapoi"}).ok());
    EXPECT_FALSE(PrepareStats(*league.set, {1, std::nullopt, "Sort_nothing", ""}).ok());
    EXPECT_FALSE(PrepareStats(*league.set, {28, std::nullopt, "", ""}).ok());
    EXPECT_EQ(StatsViewOfName("lastplayoff"), StatsView::PreviousPlayoff);
    EXPECT_EQ(StatsViewOfName("last"), StatsView::PreviousRegular);
    EXPECT_EQ(StatsViewOfName("Last"), std::nullopt);
}

TEST(ReportText, SaveCurrentThenLastGamesOnAGeneratedLeague) {
    League league;
    auto model = PrepareStats(*league.set, {4, std::nullopt, "", ""});
    ASSERT_TRUE(model.ok());
    // The save has to come first, since LastGames compares with what it wrote.
    ASSERT_EQ(model->SaveCurrent(*league.set), std::nullopt);
    // Nothing played since the save: every player is listed, with nothing gained.
    ASSERT_EQ(model->LastGames(*league.set), std::nullopt);
    const auto lines = Lines(StatsListsText(*model));
    EXPECT_EQ(lines.size(), 28U + 10U);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.substr(27, 2), " 0") << line;
    }
}

} // namespace
} // namespace rinkwright
