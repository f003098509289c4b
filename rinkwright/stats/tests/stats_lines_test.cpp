/*
 * Checks how statistics become text, from single figures up to whole lists. The first tests fix
 * the number and name formats, the next ones the fixed-width skater and goalie lines put together
 * from them, and the last ones which rows FillStats lists and where the goalie list is placed.
 * Skater and Goalie build sample rows whose figures start at field 29; the line functions add an
 * offset to reach the same figures of another view.
 */
#include "rinkwright/stats/stats_lines.h"

#include <gtest/gtest.h>

namespace rinkwright {
namespace {

TEST(StatsTexts, NumberText) {
    struct Case {
        long long scaled;
        int decimals;
        const char* text;
    };
    // The value is scaled divided by ten to the power of decimals. A blank or a minus comes first,
    // a zero before the point is left out, and so are trailing zeros: 290 with one decimal gives "
    // 29", 5 gives " .5".
    const Case cases[] = {{0, 0, " 0"},     {7, 0, " 7"},      {-3, 0, "-3"},     {5, 1, " .5"},
                          {-5, 1, "-.5"},   {333, 1, " 33.3"}, {290, 1, " 29"},   {250, 2, " 2.5"},
                          {25, 2, " .25"},  {1, 2, " .01"},    {875, 3, " .875"}, {1000, 3, " 1"},
                          {1200, 2, " 12"}, {0, 3, " 0"}};
    for (const Case& c : cases) {
        EXPECT_EQ(NumberText(c.scaled, c.decimals), c.text) << c.scaled << "/" << c.decimals;
    }
}

TEST(StatsTexts, GoalPercent) {
    struct Case {
        int goals, shots;
        const char* text;
    };
    // Percentages are cut to one decimal, not rounded: 1 of 7 is 14.28 and gives 14.2. No shots
    // gives "0.0" without dividing. 29 of 100 is a trap for binary fractions, where 0.29 times 100
    // falls just under 29 and would be cut to 28.9. The leading blank is missing for no shots and
    // for 1 of 200, but present for 0 of 5.
    const Case cases[] = {
        {0, 0, "0.0"},    {4, 0, "0.0"},   {1, 3, " 33.3"},    {0, 5, " 0.0"},
        {1, 10, " 10.0"}, {1, 20, " 5.0"}, {1, 200, "0.5"},    {3, 3, " 100.0"},
        {1, 30, " 3.3"},  {1, 7, " 14.2"}, {29, 100, " 29.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GoalPercentText(c.goals, c.shots), c.text) << c.goals << "/" << c.shots;
    }
}

TEST(StatsTexts, GoalsAgainstAverage) {
    struct Case {
        int against, minutes;
        const char* text;
    };
    // The average is goals times 60 over minutes, cut to four characters: 10 in 65 minutes is
    // 9.230 and gives "9.23", while 12 in 60 leaves room for one decimal, "12.0". Zero minutes
    // gives "0.00" whatever the goals.
    const Case cases[] = {{5, 120, "2.50"},  {0, 0, "0.00"},   {4, 0, "0.00"},   {0, 60, "0.00"},
                          {3, 60, "3.00"},   {1, 600, "0.10"}, {1, 240, "0.25"}, {12, 60, "12.0"},
                          {25, 120, "12.5"}, {10, 65, "9.23"}, {1, 6000, "0.01"}};
    for (const Case& c : cases) {
        EXPECT_EQ(GoalsAgainstAverageText(c.against, c.minutes), c.text)
            << c.against << "/" << c.minutes;
    }
}

TEST(StatsTexts, SavePercentage) {
    struct Case {
        int against, shots;
        const char* text;
    };
    // Shots less goals over shots, cut to three decimals: 1 goal on 3 shots is two thirds, ".666".
    // The leading digit appears just for a perfect 1.000, and no shots gives ".000" even with
    // goals against.
    const Case cases[] = {{0, 0, ".000"},   {3, 0, ".000"},  {10, 100, ".900"},
                          {0, 30, "1.000"}, {3, 40, ".925"}, {1, 3, ".666"},
                          {1, 5, ".800"},   {1, 50, ".980"}, {5, 5, ".000"}};
    for (const Case& c : cases) {
        EXPECT_EQ(SavePercentageText(c.against, c.shots), c.text) << c.against << "/" << c.shots;
    }
}

// The result is 20 characters wide, so a blank follows even the longest name. "Jean-Sebast
// Giguere" has exactly 19 characters and stays whole; the third name would have 26, so the first
// name shrinks to its initial.
TEST(StatsTexts, NamesLongerThan19CharactersAreShortened) {
    EXPECT_EQ(StatsName("Wayne", "Gretzky"), "Wayne Gretzky       ");
    EXPECT_EQ(StatsName("Jean-Sebast", "Giguere"), "Jean-Sebast Giguere ");
    EXPECT_EQ(StatsName("Maximilian", "Lindenbergerson"), "M.Lindenbergerson   ");
}

StatsRow Skater() {
    StatsRow r;
    r.firstName = "Wayne";
    r.lastName = "Gretzky";
    r.fields[field::kNumber] = 7;
    r.fields[field::kPosition] = 'C';
    // Fields 29 to 37 in order. 5 goals on 30 shots lead to the 16.6 at the end of the expected
    // line, a figure that is not stored in the row.
    const int values[] = {10, 5, 12, 17, 2, 1, 4, 30, -3};
    for (int i = 0; i < 9; ++i) {
        r.Field(29 + i) = values[i];
    }
    return r;
}

StatsRow Goalie() {
    StatsRow r;
    r.firstName = "Patrick";
    r.lastName = "Roy";
    r.fields[field::kNumber] = 30;
    r.fields[field::kPosition] = 'G';
    // The stored average (99) and save percentage (7) are not what the list shows.
    const int values[] = {2, 1, 1, 0, 0, 0, 120, 5, 99, 40, 7};
    for (int i = 0; i < 11; ++i) {
        r.Field(29 + i) = values[i];
    }
    return r;
}

TEST(StatsLines, SkaterLineLinesUpWithItsHeader) {
    const std::string line = SkaterLine(Skater(), 0);
    EXPECT_EQ(line, "7  Wayne Gretzky       C   10   5  12  17   2  1   4  30  -3  16.6");
    // Equal lengths keep the columns under their headings, because the header is a separate
    // one-line list.
    EXPECT_EQ(line.size(), kSkaterHeader.size());
}

TEST(StatsLines, GoalieLineRecomputesAverageAndSavePercentage) {
    const std::string line = GoalieLine(Goalie(), 0);
    EXPECT_EQ(line, "30 Patrick Roy         G    2  1  1  0  0  0  120   5 2.50   40  .875");
    EXPECT_EQ(line.size(), kGoalieHeader.size());
}

TEST(StatsLines, LinesReadTheViewsBlock) {
    StatsRow r = Skater();
    for (int i = 0; i < 9; ++i) {
        r.Field(38 + i) = 0;
    }
    // The playoff block lies 9 fields further on: games at 29 + 9, shots at 36 + 9. The regular
    // figures stay in the row, so reading the wrong block would show them.
    r.Field(38) = 3;  // playoff games
    r.Field(45) = 12; // playoff shots
    EXPECT_EQ(SkaterLine(r, 9),
              "7  Wayne Gretzky       C    3   0   0   0   0  0   0  12   0   0.0");
    StatsRow g = Goalie();
    g.Field(29 + 25) = 1;
    g.Field(35 + 25) = 60;
    g.Field(36 + 25) = 0;
    // No goals on 25 shots gives 1.000, one character wider than .875; the column has to take it
    // without shifting.
    g.Field(38 + 25) = 25;
    EXPECT_EQ(GoalieLine(g, 25),
              "30 Patrick Roy         G    1  0  0  0  0  0   60   0 0.00   25 1.000");
}

StatsTable TableWith(std::initializer_list<StatsRow> rows) {
    StatsTable t;
    // Table rows are counted from 1.
    int r = 1;
    for (const StatsRow& row : rows) {
        t[r++] = row;
    }
    return t;
}

TEST(FillStats, PlayersWithoutGamesAreListedOnlyBeforeTheSeason) {
    StatsRow idle = Skater();
    idle.firstName = "Idle";
    idle.Field(29) = 0;
    StatsRow idleGoalie = Goalie();
    idleGoalie.Field(29) = 0;
    // A row with an empty first name counts as vacant: this one has a last name and 10 games, yet
    // neither list shows it.
    StatsRow nameless = Skater();
    nameless.firstName.clear();
    const StatsTable t = TableWith({Skater(), idle, nameless, Goalie(), idleGoalie});
    const StatsLists running = FillStats(t, {0, 0}, false);
    EXPECT_EQ(running.skaterLines.size(), 1U);
    EXPECT_EQ(running.goalieLines.size(), 1U);
    const StatsLists before = FillStats(t, {0, 0}, true);
    ASSERT_EQ(before.skaterLines.size(), 2U);
    // The idle player keeps his place after the first skater, as in the table.
    EXPECT_EQ(before.skaterLines[1].substr(0, 7), "7  Idle");
    EXPECT_EQ(before.goalieLines.size(), 2U);
}

TEST(FillStats, GoalieListsGrowToThreeLinesAndWidenBeyond) {
    struct Case {
        int goalies;
        ListPlace header, list;
    };
    // The list grows by 216 a line, from 240 to 456 to 672, and no goalies takes the room of one.
    // From four on the height stays, the first number drops by 180 and the third grows by 360, so
    // the middle remains at 4686 for header and list alike.
    const Case cases[] = {
        {0, {480, 5220, 8412, 240}, {480, 5520, 8412, 240}},
        {1, {480, 5220, 8412, 240}, {480, 5520, 8412, 240}},
        {2, {480, 5220, 8412, 240}, {480, 5520, 8412, 456}},
        {3, {480, 5220, 8412, 240}, {480, 5520, 8412, 672}},
        {4, {300, 5220, 8772, 240}, {300, 5520, 8772, 672}},
        {6, {300, 5220, 8772, 240}, {300, 5520, 8772, 672}},
    };
    for (const Case& c : cases) {
        StatsTable t;
        for (int i = 1; i <= c.goalies; ++i) {
            t[i] = Goalie();
        }
        const StatsLists lists = FillStats(t, {0, 0}, false);
        EXPECT_EQ(static_cast<int>(lists.goalieLines.size()), c.goalies);
        EXPECT_EQ(lists.goalieHeaderPlace, c.header) << c.goalies << " goalies";
        EXPECT_EQ(lists.goalieListPlace, c.list) << c.goalies << " goalies";
    }
}

} // namespace
} // namespace rinkwright
