/*
 * Tests the standings, the walk through the schedule's days and the window model that joins them.
 * Short hand-written schedules, filled up to a full season by MakeSchedule, go straight to the
 * functions; two window tests instead write a small set to disk and read it through
 * ReadSetSchedule. Two numberings meet here: games name teams by index from 0, while the standings
 * table and the ranking count from 1, so a game's BOS is row BOS + 1.
 */
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/stats/teamstat_window.h"
#include "rinkwright/testing/set_fixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace rinkwright {
namespace {

using namespace standings_column;

// A goals byte of 255 means no result; one on the home side alone is enough to keep the game out
// of the standings.
constexpr std::uint8_t kNotPlayed = 255;

ScheduledGame Game(int month, int day, int home, int away, int homeGoals = kNotPlayed,
                   int awayGoals = kNotPlayed) {
    // The casts are needed because brace initialisation refuses to narrow an int to a byte; a
    // value above 255 would wrap.
    return {static_cast<std::uint8_t>(month),     static_cast<std::uint8_t>(day),
            static_cast<std::uint8_t>(home),      static_cast<std::uint8_t>(away),
            static_cast<std::uint8_t>(homeGoals), static_cast<std::uint8_t>(awayGoals)};
}

// The games given, then the rest of the season's 1092 unplayed on April 14.
Schedule MakeSchedule(std::vector<ScheduledGame> games, int current = 0) {
    Schedule s;
    s.currentGame = current;
    s.games = std::move(games);
    // The filler is unplayed, so it adds nothing to the standings, but it forms one long last day
    // that the scrolling tests step into.
    while (s.games.size() < 1092) {
        s.games.push_back(Game(4, 14, 24, 25));
    }
    return s;
}

constexpr int BOS = 1, BUF = 2, HAR = 9, MON = 11; // team indices

TEST(Standings, EveryResultCountsForBothTeamsAtHomeAndAway) {
    // Rows run division, games, wins, losses, ties, goals for, goals against, points, then wins,
    // losses and ties at home and the same three away. In the home win Boston's 4-2 gives 2 points
    // and a 1 in the home wins; Buffalo gets the goals reversed and a 1 in the away losses.
    struct Case {
        const char* what;
        int homeGoals, awayGoals;
        StandingsRow home, away;
    };
    const Case cases[] = {
        {"home win",
         4,
         2,
         {1, 1, 1, 0, 0, 4, 2, 2, 1, 0, 0, 0, 0, 0},
         {1, 1, 0, 1, 0, 2, 4, 0, 0, 0, 0, 0, 1, 0}},
        {"tie",
         3,
         3,
         {1, 1, 0, 0, 1, 3, 3, 1, 0, 0, 1, 0, 0, 0},
         {1, 1, 0, 0, 1, 3, 3, 1, 0, 0, 0, 0, 0, 1}},
        {"away win",
         1,
         5,
         {1, 1, 0, 1, 0, 1, 5, 0, 0, 1, 0, 0, 0, 0},
         {1, 1, 1, 0, 0, 5, 1, 2, 0, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        const StandingsTable s =
            ComputeStandings(MakeSchedule({Game(10, 7, BOS, BUF, c.homeGoals, c.awayGoals)}));
        EXPECT_EQ(s[BOS + 1], c.home) << c.what;
        EXPECT_EQ(s[BUF + 1], c.away) << c.what;
    }
}

TEST(Standings, GamesNotPlayedOrWithTeamsOutsideTheLeagueDoNotCount) {
    // Index 26 is the first past the last team. One bad side drops the whole game: Buffalo gets
    // nothing from playing 26, nor Boston from playing 200.
    const StandingsTable s = ComputeStandings(MakeSchedule({
        Game(10, 7, BOS, BUF, kNotPlayed, 3),
        Game(10, 7, 26, BUF, 2, 1),
        Game(10, 7, BOS, 200, 2, 1),
    }));
    for (int t = 1; t <= 26; ++t) {
        // Starts at 1 because column 0 is the division, which is filled even for a team without
        // games.
        for (int c = 1; c < kColumns; ++c) {
            EXPECT_EQ(s[t][static_cast<std::size_t>(c)], 0) << t << "/" << c;
        }
        EXPECT_EQ(s[t][kDivision], DivisionOf(t));
    }
}

TEST(Standings, DivisionsAreTheLeaguesFour) {
    const std::vector<int> expected[] = {{2, 3, 10, 12, 16, 18},
                                         {9, 13, 14, 15, 17, 22, 25},
                                         {5, 6, 7, 20, 23, 26},
                                         {1, 4, 8, 11, 19, 21, 24}};
    for (int d = 1; d <= 4; ++d) {
        std::vector<int> members;
        for (int t = 1; t <= 26; ++t) {
            if (DivisionOf(t) == d) {
                members.push_back(t);
            }
        }
        EXPECT_EQ(members, expected[d - 1]) << DivisionName(d);
    }
}

TEST(Standings, RankingByPointsThenWinsThenGoalsForKeepsLevelTeamsInTeamOrder) {
    StandingsTable s;
    auto set = [&](int team, int points, int wins, int goalsFor) {
        s[team][kPoints] = points;
        s[team][kWins] = wins;
        s[team][kGoalsFor] = goalsFor;
    };
    set(4, 10, 5, 20);
    set(2, 10, 5, 25);
    set(7, 10, 4, 30);
    set(9, 12, 1, 0);
    set(20, 3, 1, 8);
    set(13, 3, 1, 8);
    const auto order = RankTeams(s);
    // Team 9 leads on 12 points with a single win; 2 passes 4 on goals, 25 to 20; 7 trails both on
    // wins despite its 30 goals. 13 and 20 are level throughout, so the lower number goes first
    // although 20 was set earlier.
    const std::array<int, 26> expected = {9,  2,  4,  7,  13, 20, 1,  3,  5,  6,  8,  10, 11,
                                          12, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26};
    EXPECT_EQ(order, expected);
}

TEST(Standings, DivisionLabelLinesHaveTheirExactLayout) {
    const StandingsTable s =
        ComputeStandings(MakeSchedule({Game(10, 7, BOS, BUF, 3, 3), Game(10, 7, HAR, MON, 4, 2)}));
    const auto labels = DivisionLabels(s, RankTeams(s));
    // Boston and Buffalo are level on points, wins and goals, so team order holds; Montreal has no
    // points, but its 2 goals put it above Ottawa.
    EXPECT_EQ(labels[0], "\r\nHartford      1  1  0  0   4 - 2     2  1-0-0    0-0-0"
                         "\r\nBoston        1  0  0  1   3 - 3     1  0-0-1    0-0-0"
                         "\r\nBuffalo       1  0  0  1   3 - 3     1  0-0-0    0-0-1"
                         "\r\nMontreal      1  0  1  0   2 - 4     0  0-0-0    0-1-0"
                         "\r\nOttawa        0  0  0  0   0 - 0     0  0-0-0    0-0-0"
                         "\r\nPittsburgh    0  0  0  0   0 - 0     0  0-0-0    0-0-0");
    EXPECT_EQ(labels[3].substr(0, 14), "\r\nAnaheim     ");
}

TEST(Standings, BigNumbersKeepTheirColumns) {
    StandingsTable s;
    // 1045 is one digit wider than its column: the number is not cut, and what follows shifts
    // right by one.
    s[17] = {2, 84, 50, 20, 14, 312, 1045, 114, 30, 8, 4, 20, 12, 10};
    EXPECT_EQ(StandingsLine(s, 17), "Philadelphia 84 50 20 14 312 - 1045 114  30-8-4   20-12-10");
}

// Which heading a day gets: the last game of the day decides.
TEST(ScheduleDays, TheLastGameOfTheDayDecidesTheHeading) {
    const Schedule s = MakeSchedule(
        {
            Game(10, 7, BOS, BUF),        // 0: put off
            Game(10, 7, HAR, MON, 1, 1),  // 1
            Game(10, 8, BUF, HAR, 0, 3),  // 2
            Game(10, 8, MON, BOS),        // 3: put off, last of its day
            Game(10, 9, BOS, HAR, 2, 1),  // 4
            Game(10, 9, BUF, MON, 5, 2),  // 5: the current game
            Game(10, 10, BOS, MON, 1, 0), // 6: played after the current game
            Game(10, 11, BUF, BOS),       // 7
        },
        5);
    struct Case {
        int c;
        const char* caption;
    };
    // Game 2 was played, but its day ends with game 3, which has no score, so the day is upcoming.
    // Game 6 has a score, yet lies past current game 5 and is upcoming too.
    const Case cases[] = {{0, "Previous Games"}, {1, "Previous Games"}, {2, "Upcoming Games"},
                          {3, "Upcoming Games"}, {4, "Latest Results"}, {5, "Latest Results"},
                          {6, "Upcoming Games"}, {7, "Upcoming Games"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ShowDay(s, c.c, 5).frameCaption, c.caption) << "game " << c.c;
    }
    const DayView day = ShowDay(s, 1, 5);
    EXPECT_EQ(day.date, "October 7.");
    EXPECT_EQ(day.games, (std::vector<std::string>{"Buffalo at Boston", "Montreal at Hartford"}));
    // The game without a score keeps an empty entry, so results stay level with their games.
    EXPECT_EQ(day.results, (std::vector<std::string>{"", " 1 - 1"}));
    EXPECT_EQ(day.gamesLabel, "\r\nBuffalo at Boston\r\nMontreal at Hartford");
    EXPECT_EQ(day.resultsLabel, "\r\n\r\n 1 - 1");
    // The visitors' score comes first.
    EXPECT_EQ(ShowDay(s, 2, 5).games[0], "Hartford at Buffalo");
    EXPECT_EQ(ShowDay(s, 2, 5).results[0], " 3 - 0");
}

TEST(ScheduleDays, StepsMoveByWholeDaysAndStopAtBothEdges) {
    const Schedule s = MakeSchedule({
        Game(12, 30, BOS, BUF), // 0
        Game(12, 30, HAR, MON), // 1
        Game(12, 31, BUF, HAR), // 2
        Game(1, 2, MON, BOS),   // 3: 1996, later than December
        Game(1, 2, BOS, HAR),   // 4
        Game(1, 2, BUF, MON),   // 5
        Game(3, 1, BOS, MON),   // 6, then April 14 to the end
    });
    struct Case {
        const char* what;
        int from, to, expected;
    };
    // A change by one moves a whole day: right to the next day's first game, left to the previous
    // day's last. From 3 the step to 4 is still January 2, so it goes on to 6; from 4 the step to
    // 3 goes back to 2. With no day beyond, it ends at 1091 or 0. Bigger changes are taken as they
    // are.
    const Case cases[] = {
        {"right from a day's first game", 0, 1, 2},
        {"right from a day's last game", 1, 2, 2},
        {"right over the new year", 2, 3, 3},
        {"right through January", 3, 4, 6},
        {"right from the last day", 1085, 1086, 1091},
        {"right from the last game", 1091, 1092, 1091},
        {"left back over the new year", 4, 3, 2},
        {"left to the last game of the day before", 2, 1, 1},
        {"left from the first day", 1, 0, 0},
        {"left from the first game", 0, -1, 0},
        {"left into March", 7, 6, 6},
        {"a drag goes where it is let go", 2, 500, 500},
        {"a page step too", 600, 10, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MoveThroughDays(s, c.from, c.to), c.expected) << c.what;
    }
    // The season's year changes between June and July, so January to June sort after the autumn
    // months.
    EXPECT_EQ(SeasonYear(6), 1996);
    EXPECT_EQ(SeasonYear(7), 1995);
    EXPECT_GT(SeasonDateKey(Game(1, 1, 0, 1)), SeasonDateKey(Game(12, 31, 0, 1)));
    EXPECT_GT(SeasonDateKey(Game(6, 30, 0, 1)), SeasonDateKey(Game(10, 1, 0, 1)));
}

TEST(TeamstatWindow, ASeasonWithoutResults) {
    TeamstatModel m;
    EXPECT_EQ(m.Activate(MakeSchedule({Game(10, 6, BOS, BUF), Game(10, 6, HAR, MON)})),
              std::nullopt);
    // With no results all teams are level at zero, so the ranking is plain team order.
    std::array<int, 26> teamOrder{};
    for (int t = 0; t < 26; ++t) {
        teamOrder[static_cast<std::size_t>(t)] = t + 1;
    }
    EXPECT_EQ(m.Ranking(), teamOrder);
    EXPECT_EQ(m.Screen().divisions[0].substr(0, 14), "\r\nBoston      ");
    EXPECT_EQ(m.Screen().visibleFrame, TeamstatFrame::Schedule);
    EXPECT_EQ(m.Screen().day.frameCaption, "Upcoming Games");
    EXPECT_EQ(m.Screen().day.date, "October 6.");
    EXPECT_EQ(m.Screen().scrollValue, 0);
    EXPECT_EQ(m.Screen().scrollMaximum, 1091);
    EXPECT_EQ(m.Screen().caption, "Current NHL Standings");
}

TEST(TeamstatWindow, MenusShowOneFrameAndTheScrollBarMovesTheDay) {
    TeamstatModel m;
    ASSERT_EQ(
        m.Activate(MakeSchedule(
            {Game(10, 6, BOS, BUF, 1, 2), Game(10, 7, HAR, MON, 3, 0), Game(10, 8, BOS, MON)}, 1)),
        std::nullopt);
    EXPECT_EQ(m.Screen().day.frameCaption, "Latest Results");
    EXPECT_TRUE(m.OnMenu("View_Eastern"));
    EXPECT_EQ(m.Screen().visibleFrame, TeamstatFrame::Eastern);
    EXPECT_TRUE(m.OnMenu("View_Western"));
    EXPECT_EQ(m.Screen().visibleFrame, TeamstatFrame::Western);
    EXPECT_TRUE(m.OnMenu("View_Schedule"));
    EXPECT_EQ(m.Screen().visibleFrame, TeamstatFrame::Schedule);
    EXPECT_FALSE(m.OnMenu("Main_Menu"));
    m.ScrollChanged(2);
    EXPECT_EQ(m.Screen().scrollValue, 2);
    EXPECT_EQ(m.Screen().day.date, "October 8.");
    EXPECT_EQ(m.Screen().day.frameCaption, "Upcoming Games");
    m.ScrollChanged(1);
    m.ScrollChanged(0);
    // Headings are judged against the game the window opened on, which stays 1, while the current
    // game follows the scroll bar; October 6 therefore reads as previous.
    EXPECT_EQ(m.Screen().day.frameCaption, "Previous Games");
    EXPECT_EQ(m.CurrentGame(), 0);
    EXPECT_EQ(m.OpeningGame(), 1);
}

TEST(TeamstatWindow, AMissingOrShortScheduleGivesAMessageAndAnEmptyWindow) {
    for (int variant = 0; variant < 3; ++variant) {
        testing::TempDir dir;
        DiskFiles files;
        testing::TinySet tiny;
        if (variant == 0) {
            tiny.files.erase(SetFile::Schedule);
        } else {
            // An empty file, then one of 6553 bytes: 1092 games of six one-byte fields already
            // come to 6552, so a nearly complete file must be refused too.
            tiny[SetFile::Schedule].resize(variant == 1 ? 0 : 6553);
        }
        const SetFiles set(files, tiny.WriteTo(dir.path(), "TEST1"));
        TeamstatModel m;
        const auto notice = m.Activate(ReadSetSchedule(set));
        ASSERT_TRUE(notice.has_value()) << variant;
        EXPECT_EQ(notice->caption, "Current NHL Standings");
        // rfind from position 0 can match only at the start, so this tests the prefix.
        EXPECT_EQ(notice->text.rfind("The standings and the schedule cannot be shown, because the "
                                     "schedule could not be read: ",
                                     0),
                  0U);
        EXPECT_NE(notice->text.find("TEST1sch.db"), std::string::npos) << notice->text;
        EXPECT_FALSE(m.HasSchedule());
        EXPECT_FALSE(m.Screen().scrollEnabled);
        EXPECT_EQ(m.Screen().day.gamesLabel, "");
        EXPECT_EQ(m.Screen().divisions[0], "");
        // Events after a failed read must leave the empty window alone, with the scroll value
        // still 0.
        m.ScrollChanged(1);
        m.OnMenu("View_Eastern");
        EXPECT_EQ(m.Screen().scrollValue, 0);
    }
}

TEST(TeamstatWindow, ReadsTheSetsSchedule) {
    testing::TempDir dir;
    DiskFiles files;
    testing::TinySet tiny;
    tiny[SetFile::Schedule] = EncodeSchedule(MakeSchedule({Game(11, 2, BOS, BUF, 2, 0)}, 0));
    const SetFiles set(files, tiny.WriteTo(dir.path(), "TEST1"));
    TeamstatModel m;
    EXPECT_EQ(m.Activate(ReadSetSchedule(set)), std::nullopt);
    EXPECT_EQ(m.Standings()[BOS + 1][kWins], 1);
    EXPECT_EQ(m.Screen().day.date, "November 2.");
}

TEST(ScheduleDays, TeamsOutsideTheLeagueStillGetALine) {
    // Index 30 has no name and shows as its raw number; the standings skip such a game, but its
    // day still lists it.
    const DayView day = ShowDay(MakeSchedule({Game(10, 6, 30, BUF, 1, 2)}), 0, 0);
    EXPECT_EQ(day.games, std::vector<std::string>{"Buffalo at team 30"});
}

} // namespace
} // namespace rinkwright
