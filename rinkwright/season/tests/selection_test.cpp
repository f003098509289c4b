/*
 * Checks how a squad is chosen, from the class of one player up to the numbers on the jerseys.
 * RateRows gives one entry for each squad line and farm slot, SortEntries orders them, and
 * DressTeam refills squad and farm from the sorted list, so the three must run in that order.
 * Teams are built with row n on line n and row 28 + n in farm slot n, which lets an expected row
 * number tell where a player came from. The number tests feed the generator chosen draws and check
 * what is left of them.
 */
#include "rinkwright/editing/fixed_tables.h"
#include "rinkwright/season/season_fields.h"
#include "rinkwright/season/selection.h"
#include "rinkwright/season/tests/team_builder.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

namespace rinkwright {
namespace {

using season_testing::Draw;
using season_testing::OnFarm;
using season_testing::OnSquad;
using ui::testing::ScriptedRandom;

// Takes G as well, and the goalie cases use it that way.
PlayerRow Skater(char position) {
    PlayerRow r;
    r.fields[field::kPosition] = position;
    return r;
}

// The class rises in steps with points per game in per cent, or wins per game for a goalie. 50
// points in 40 games are 125 and stay in class 4; 41 in 30 are 136 and reach 5. Zero games must
// give class 0 and not a division by zero.
TEST(EarnedClass, FromPointsOrWinsPerGame) {
    struct Case {
        const char* what;
        int currentGame;
        char position;
        // Skaters divide points by playoffGames after game 84, goalies divide wins by
        // playoffGoalieGames, so a case fills only the pair that its position reads.
        int games, goalsOrWins, points, playoffGames, playoffGoalieGames, playoffPointsOrWins;
        int expected;
    };
    const Case cases[] = {
        {"41 points in 30 games: 136 %", 30, 'C', 30, 0, 41, 0, 0, 0, 5},
        {"no games played", 30, 'C', 0, 0, 12, 0, 0, 0, 0},
        {"exactly 125 % is not above it", 40, 'L', 40, 0, 50, 0, 0, 0, 4},
        {"31 % of games", 40, 'D', 100, 0, 31, 0, 0, 0, 2},
        {"goalie wins 81 %", 60, 'G', 100, 81, 0, 0, 0, 0, 5},
        {"goalie wins 11 %", 60, 'G', 100, 11, 0, 0, 0, 0, 1},
        // After 84 games the playoff columns count, the season columns no longer.
        {"playoffs: 5 points in 4 games", 85, 'R', 80, 0, 200, 4, 0, 5, 4},
        {"playoffs without playoff games", 90, 'R', 80, 0, 200, 0, 0, 5, 0},
        {"game 84 still uses the season", 84, 'R', 80, 0, 200, 4, 0, 5, 5},
        {"goalie playoffs: 3 wins in 4 games", 86, 'G', 80, 80, 0, 0, 4, 3, 4},
    };
    for (const Case& c : cases) {
        PlayerRow r = Skater(c.position);
        r.fields[season_field::kGamesPlayed] = c.games;
        r.fields[season_field::kGoalsOrWins] = c.goalsOrWins;
        r.fields[season_field::kPoints] = c.points;
        r.fields[season_field::kPlayoffGames] = c.playoffGames;
        r.fields[season_field::kPlayoffGoalieGames] = c.playoffGoalieGames;
        r.fields[season_field::kPlayoffPointsOrWins] = c.playoffPointsOrWins;
        EXPECT_EQ(EarnedClass(r, c.currentGame), c.expected) << c.what;
    }
}

// Entry 1 is the divisor in hundredths, 45 for skaters and 33 in the goalie column 3. Entry 24
// weights a goalie's puck control: 5 x 10 / 0.33 gives the 151 expected below.
TEST(SelectionWeights, DefaultSums) {
    const SelectionWeights w = SelectionWeights::Defaults();
    EXPECT_EQ(w(1, 1), 45);
    EXPECT_EQ(w(1, 2), 45);
    EXPECT_EQ(w(1, 3), 33);
    EXPECT_EQ(w(24, 3), 5);
    EXPECT_EQ(w(13, 3), 0);
}

// The class term is c x (1 + c/5)^c, which is 1.2 for class 1, 3.92 for 2 and 160 for 5. The sum
// is cut to a whole number after each term and again after the division, so the order of the terms
// matters.
TEST(RateRow, ClassTermIsAPowerAndTheSumsDropFractions) {
    const SelectionWeights w = SelectionWeights::Defaults();
    struct Case {
        const char* what;
        char position;
        // Pairs of field index and value; fields not named stay at 0.
        std::vector<std::pair<int, int>> fields;
        int rating1, rating2;
    };
    const Case cases[] = {
        // 5 x (1 + 5/5)^5 = 160 where the plain product would give 25; 160 / 0.45 = 355.
        {"class 5 alone", 'C', {{23, 5}}, 355, 355},
        {"class 0 alone", 'C', {{23, 0}}, 0, 0},
        // 1.2 is stored as 1; 1 / 0.45 = 2.
        {"class 1 alone", 'L', {{23, 1}}, 2, 2},
        // 4 from the speed, then 4 + 3.92 = 7.92 kept as 7 (rounding would give 8 and 17).
        {"class 2 after speed 1", 'R', {{9, 1}, {23, 2}}, 15, 13},
        // Shot power 15: 75 for offence, 30 for defence.
        {"shot power 15", 'D', {{12, 15}}, 166, 66},
        // A goalie's puck control 10: 50 / 0.33 = 151; skater-only fields count nothing.
        {"goalie puck control 10", 'G', {{24, 10}, {27, 15}}, 151, 0},
    };
    for (const Case& c : cases) {
        PlayerRow r = Skater(c.position);
        for (const auto& [f, v] : c.fields) {
            r.fields[static_cast<std::size_t>(f)] = v;
        }
        // The 7 is only passed through to the entry, which is how a sorted entry still leads back
        // to its table row.
        const SelectionEntry e = RateRow(r, 7, w);
        EXPECT_EQ(e.rating1, c.rating1) << c.what;
        EXPECT_EQ(e.rating2, c.rating2) << c.what;
        EXPECT_EQ(e.row, 7);
    }
}

// The class term alone is about 95206 before the division. Wrapped into 16 bits it would become a
// smaller number and rank the best player below weaker ones, so the rating stops at 32767.
TEST(RateRow, SumsStayAtTheSixteenBitLimit) {
    PlayerRow r = Skater('C');
    r.fields[season_field::kClass] = 9; // 9 x 2.8^9: far above what 16 bits hold
    const SelectionEntry e = RateRow(r, 1, SelectionWeights::Defaults());
    EXPECT_EQ(e.rating1, 32767);
}

TEST(RateRows, HealsRecomputesClassesAndListsTheInjured) {
    LoadedTeam team;
    OnSquad(team, 1, 'C').fields[field::kInjury] = 30; // over at game 30
    PlayerRow& out = OnSquad(team, 2, 'D');
    out.fields[field::kInjury] = 35;
    out.fields[season_field::kInjuryKind] = 8;
    PlayerRow& star = OnFarm(team, 1, 'R');
    star.fields[season_field::kGamesPlayed] = 30;
    star.fields[season_field::kPoints] = 41;
    // A row nobody refers to any more (a deleted player) is no player of the team.
    season_testing::PutPlayer(team, 50, 'L');
    std::vector<std::string> injured;
    // The call changes the team as well as rating it: injuries that are over are cleared and
    // classes are recomputed, here for game 30.
    const auto entries = RateRows(team, 1, 30, SelectionWeights::Defaults(), injured);

    // 28 squad lines and 64 farm slots, with an entry even for an empty place.
    ASSERT_EQ(entries.size(), 92u);
    EXPECT_EQ(team.table[1].fields[field::kInjury], 0);
    EXPECT_EQ(entries[0].row, 1);
    EXPECT_EQ(entries[1].row, 0); // still out: never dressed
    EXPECT_EQ(entries[1].rating2, 0);
    // The injured player keeps his group although his row is 0.
    EXPECT_EQ(entries[1].group, kDefenceGroup);
    // Row 29 is farm slot 1: 41 points in 30 games are 136 per cent, so class 5.
    EXPECT_EQ(team.table[29].fields[season_field::kClass], 5);
    EXPECT_EQ(entries[49], SelectionEntry{});
    ASSERT_EQ(injured.size(), 1u);
    // Out until game 35 at game 30 leaves 5, and kind 8 reads as flu.
    EXPECT_EQ(injured[0], "BOS First2 Last2" + std::string(10, ' ') + " 5  flu");
}

// At game 0 nobody has played, so recomputing would turn every class into 0. The stored class has
// to survive until there are games to count.
TEST(RateRows, ClassesStayBeforeTheFirstGame) {
    LoadedTeam team;
    OnSquad(team, 1, 'C').fields[season_field::kClass] = 4;
    std::vector<std::string> injured;
    RateRows(team, 0, 0, SelectionWeights::Defaults(), injured);
    EXPECT_EQ(team.table[1].fields[season_field::kClass], 4);
}

// The sort as the scan that starts again after every swap.
void RestartingScan(std::vector<SelectionEntry>& e) {
    // Defencemen are compared by their second rating, all other groups by the first.
    auto key = [](const SelectionEntry& x) {
        return x.group == kDefenceGroup ? x.rating2 : x.rating1;
    };
    // Written as j + 1 < size because size - 1 would wrap round on an empty list.
    for (std::size_t j = 0; j + 1 < e.size();) {
        const SelectionEntry& a = e[j];
        const SelectionEntry& b = e[j + 1];
        // Higher groups go first, then higher ratings. Both comparisons are strict, so ties are
        // not swapped and keep their order, and the scan comes to an end.
        if (a.group < b.group ||
            (a.group == b.group && a.group != kEmptyGroup && key(a) < key(b))) {
            std::swap(e[j], e[j + 1]);
            j = 0;
        } else {
            ++j;
        }
    }
}

TEST(SortEntries, SameOrderAsTheRestartingScan) {
    // The fixed seed gives the same 20 lists each time, so a failing round can be repeated.
    std::mt19937 gen(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<SelectionEntry> entries(92);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i].group = static_cast<std::int16_t>(gen() % 4);
            // Few distinct ratings, so that ties are common and their order shows.
            entries[i].rating1 = static_cast<std::int16_t>(gen() % 5);
            entries[i].rating2 = static_cast<std::int16_t>(gen() % 5);
            // A different row for each entry makes two tied entries tell apart.
            entries[i].row = static_cast<std::int16_t>(i + 1);
        }
        std::vector<SelectionEntry> expected = entries;
        RestartingScan(expected);
        SortEntries(entries);
        EXPECT_EQ(entries, expected) << "round " << round;
    }
}

// Nothing is reloaded in these tests, so the row number still identifies the player. The insert
// also catches a row used twice, be it within the squad, within the farm or across both.
std::set<int> LiveSet(const LoadedTeam& team) {
    std::set<int> rows;
    for (int r : team.squad.rows) {
        if (r != 0) {
            EXPECT_TRUE(rows.insert(r).second) << "row " << r << " twice";
        }
    }
    for (int r : team.farm.rows) {
        if (r != 0) {
            EXPECT_TRUE(rows.insert(r).second) << "row " << r << " twice";
        }
    }
    return rows;
}

// Rates for game 10, so an injury value above 10 keeps a player out. Nobody has games played,
// which makes each class 0 and leaves the one field a test sets to decide the rating.
std::vector<SelectionEntry> Sorted(LoadedTeam& team) {
    std::vector<std::string> injured;
    auto entries = RateRows(team, 0, 10, SelectionWeights::Defaults(), injured);
    SortEntries(entries);
    return entries;
}

TEST(DressTeam, FourteenFitForwardsLeaveLines15And16Empty) {
    LoadedTeam team;
    for (int line = 1; line <= 14; ++line) {
        OnSquad(team, line, 'C').fields[9] = line; // line 14 the best
    }
    for (int line = 15; line <= 25; ++line) {
        OnSquad(team, line, 'D').fields[13] = line;
    }
    for (int line = 26; line <= 28; ++line) {
        OnSquad(team, line, 'G').fields[14] = line;
    }
    OnFarm(team, 1, 'L').fields[field::kInjury] = 40; // injured forward
    const std::set<int> before = LiveSet(team);
    ASSERT_TRUE(DressTeam(team, Sorted(team)));

    for (int line = 1; line <= 14; ++line) {
        EXPECT_EQ(team.squad[line], 15 - line) << "line " << line; // by decreasing rating
    }
    EXPECT_EQ(team.squad[15], 0);
    EXPECT_EQ(team.squad[16], 0);
    for (int line = 17; line <= 25; ++line) {
        EXPECT_EQ(team.table[team.squad[line]].fields[field::kPosition], 'D');
    }
    EXPECT_EQ(team.squad[17], 25); // the best defenceman first
    EXPECT_EQ(team.squad[26], 28);
    // The two weakest defencemen and the injured forward on the farm, in row order.
    EXPECT_EQ(team.farm[1], 15);
    EXPECT_EQ(team.farm[2], 16);
    EXPECT_EQ(team.farm[3], 29);
    EXPECT_EQ(team.farm[4], 0);
    EXPECT_EQ(LiveSet(team), before);
}

TEST(DressTeam, InjuredPlayerNeverStaysOnTheSquad) {
    LoadedTeam team;
    for (int line = 1; line <= 28; ++line) {
        OnSquad(team, line, line <= 16 ? 'R' : (line <= 25 ? 'D' : 'G')).fields[9] = 10;
    }
    // 20 lies above the game 10 that Sorted uses, so both players are still out.
    team.table[5].fields[field::kInjury] = 20;
    team.table[27].fields[field::kInjury] = 20;
    ASSERT_TRUE(DressTeam(team, Sorted(team)));
    EXPECT_EQ(SquadLineOf(team, 5), 0);
    EXPECT_EQ(SquadLineOf(team, 27), 0);
    EXPECT_NE(FarmSlotOf(team, 5), 0);
    EXPECT_NE(FarmSlotOf(team, 27), 0);
    EXPECT_EQ(team.squad[16], 0); // 15 fit forwards
    EXPECT_EQ(team.squad[28], 0); // 2 fit goalies
}

// 92 players: centres on lines 1..25 of whom the first `fitForwards` are fit, three fit
// goalies, 64 injured centres on the farm. No defenceman, so lines 17..25 stay empty.
LoadedTeam CrowdedTeam(int fitForwards) {
    // All 92 places are taken, so each squad line that stays empty leaves one player too many for
    // the farm.
    LoadedTeam team;
    for (int line = 1; line <= 28; ++line) {
        PlayerRow& p = OnSquad(team, line, line >= 26 ? 'G' : 'C');
        p.fields[9] = 5;
        // With fitForwards at 25 this holds for no line, and nobody on the squad is injured.
        if (line <= 25 && line > fitForwards) {
            p.fields[field::kInjury] = 50;
        }
    }
    for (int slot = 1; slot <= 64; ++slot) {
        OnFarm(team, slot, 'C').fields[field::kInjury] = 50;
    }
    return team;
}

TEST(DressTeam, CrowdedFarmFillsEmptySkaterLinesFirst) {
    LoadedTeam team = CrowdedTeam(25); // 9 fit centres more than the forward lines take
    const std::set<int> before = LiveSet(team);
    ASSERT_TRUE(DressTeam(team, Sorted(team)));
    for (int line = 1; line <= 28; ++line) {
        EXPECT_NE(team.squad[line], 0) << "line " << line;
        EXPECT_EQ(team.table[team.squad[line]].fields[field::kInjury], 0);
    }
    EXPECT_EQ(LiveSet(team), before);
}

TEST(DressTeam, RefusesRatherThanDropAPlayer) {
    LoadedTeam team = CrowdedTeam(20); // 5 skater lines would stay empty: 69 for the farm
    const LoadedTeam before = team;
    EXPECT_FALSE(DressTeam(team, Sorted(team)));
    // Neither list may be touched before it is certain that everybody has a place.
    EXPECT_EQ(team.squad.rows, before.squad.rows);
    EXPECT_EQ(team.farm.rows, before.farm.rows);
}

// A goalie takes one draw of 20: 1 to 15 give 27 to 41, the rest give 1. A skater's first draw of
// 30 picks the range and the second the number: 2 to 49 in most cases, 50 to 98 when the first is
// 30.
TEST(JerseyNumbers, DrawRanges) {
    struct Case {
        bool goalie;
        std::vector<double> draws;
        int expected;
    };
    const Case cases[] = {
        {true, {Draw(1, 20)}, 27},
        {true, {Draw(15, 20)}, 41},
        {true, {Draw(16, 20)}, 1},
        {true, {Draw(20, 20)}, 1},
        {false, {Draw(29, 30), Draw(1, 48)}, 2},
        {false, {Draw(1, 30), Draw(48, 48)}, 49},
        {false, {Draw(30, 30), Draw(1, 49)}, 50},
        {false, {Draw(30, 30), Draw(49, 49)}, 98},
        {false, {Draw(30, 30), Draw(17, 49)}, 67}, // 66 is never given
    };
    for (const Case& c : cases) {
        ScriptedRandom random;
        for (double d : c.draws) {
            random.Queue({d});
        }
        EXPECT_EQ(DrawJerseyNumber(random, c.goalie), c.expected);
        // Nothing left over means that a goalie used one draw and a skater two.
        EXPECT_EQ(random.Remaining(), 0u);
    }
}

// The reseeder is built from random and clock, so it has to stay below them.
struct NumberWorld {
    ScriptedRandom random;
    ui::testing::FixedClock clock{5};
    Reseeder reseeder{random, clock};
    LoadedTeam team;
};

TEST(FixJerseyNumbers, TheLowerClassIsRenumbered) {
    NumberWorld w;
    OnSquad(w.team, 3, 'C', 19).fields[season_field::kClass] = 4;
    OnSquad(w.team, 9, 'R', 19).fields[season_field::kClass] = 2;
    OnSquad(w.team, 12, 'L', 19).fields[season_field::kClass] = 2;
    // Line 9 against line 3 first, then line 12 against line 3.
    w.random.Queue({Draw(1, 30), Draw(20, 48), Draw(1, 30), Draw(30, 48)});
    EXPECT_EQ(FixJerseyNumbers(w.team, 0, w.reseeder), 2);
    EXPECT_EQ(w.team.table[3].fields[field::kNumber], 19);
    EXPECT_EQ(w.team.table[9].fields[field::kNumber], 21);
    EXPECT_EQ(w.team.table[12].fields[field::kNumber], 31);
    // One reseed serves the whole repair, not one for each new number.
    EXPECT_EQ(w.random.Seeds().size(), 1u);
}

TEST(FixJerseyNumbers, EqualClassRenumbersTheEarlierLineAndAGoalieGetsAGoalieNumber) {
    NumberWorld w;
    OnSquad(w.team, 26, 'G', 30);
    OnSquad(w.team, 5, 'D', 30);
    // Line 5 comes first in the scan; a goalie in the pair means a goalie's number.
    w.random.Queue({Draw(18, 20)});
    FixJerseyNumbers(w.team, 0, w.reseeder);
    EXPECT_EQ(w.team.table[5].fields[field::kNumber], 1);
    EXPECT_EQ(w.team.table[26].fields[field::kNumber], 30);
}

TEST(FixJerseyNumbers, RetiredNumbersAreReplacedAndEmptyLinesIgnored) {
    NumberWorld w;
    OnSquad(w.team, 1, 'D', 4); // Boston retired 4
    OnSquad(w.team, 2, 'C', 8);
    w.team.table[0].fields[field::kNumber] = 8; // the scratch row is no player
    w.random.Queue({Draw(1, 30), Draw(10, 48)});
    FixJerseyNumbers(w.team, 1, w.reseeder);
    EXPECT_EQ(w.team.table[1].fields[field::kNumber], 11);
    EXPECT_EQ(w.team.table[2].fields[field::kNumber], 8);
    EXPECT_EQ(w.random.Remaining(), 0u);
}

TEST(FixJerseyNumbers, AlwaysEndsWithFreeNumbers) {
    NumberWorld w;
    // Every draw of the exhausted generator gives 2, which Boston retired: the redraws
    // never settle, and the bound hands out free numbers instead.
    for (int line = 1; line <= 5; ++line) {
        OnSquad(w.team, line, 'C', 2);
    }
    // All five players start on the same retired number, so each of them needs a new one.
    FixJerseyNumbers(w.team, 1, w.reseeder);
    std::set<int> numbers;
    for (int line = 1; line <= 5; ++line) {
        const int n = w.team.table[line].fields[field::kNumber];
        EXPECT_TRUE(numbers.insert(n).second) << n;
        EXPECT_EQ(FindRetiredNumber(1, n), nullptr) << n;
    }
    // Shows that the generator really ran dry and the numbers did not come from queued draws.
    EXPECT_GT(w.random.Exhausted(), 0);
}

} // namespace
} // namespace rinkwright
