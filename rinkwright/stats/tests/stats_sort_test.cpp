/*
 * Checks SortStats against a slow, literal model of the same ordering and against small hand-made
 * tables with a known result. ReferenceSort is that model: it reorders a table in place and counts
 * its swaps, and the comparing tests run both sorts on copies of one table. RandomTable supplies
 * tables rich in ties, while Row, Order and OrderCase serve the small cases. Both sorts take a
 * pair of offsets that move the field numbers of the current regular season to the block of
 * another season.
 */
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/editing/load_team.h"
#include "rinkwright/stats/stats_table.h"
#include "rinkwright/testing/set_fixture.h"
#include "rinkwright/tools/demo_league.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

namespace rinkwright {
namespace {

// The position field holds a character code, and 71 is 'G', so rows built with 'G' match this
// constant.
constexpr int kGoalieCode = 71;

// The ordering as one would write it down from its description, step by step: the jersey
// key moved by the offset, goalies bubbled last, then neighbours compared with a fresh
// start at the top after every swap.
struct ReferenceOutcome {
    // Counts the swaps of the second stage only; moving the goalies to the end adds nothing here.
    std::size_t swaps = 0;
    // Turns false only when another swap is due after the bound has been used up.
    bool settled = true;
};

// Works in place on rows 1 to 92. The offset o is added to every skater field number and q to
// every goalie field number; bound limits the swaps of the second stage.
ReferenceOutcome ReferenceSort(StatsTable& t, int o, int q, SortKeys skater, SortKeys goalie,
                               std::size_t bound) {
    int k1 = skater.first, k2 = skater.second, k3 = skater.third;
    int g1 = goalie.first, g2 = goalie.second, g3 = goalie.third;
    // Games played in the current regular season. The lambdas add the offset, so with o = 9 it
    // reads field 38.
    const int gp = 29;
    // The jersey number is the same field in every view. Taking the offset off here cancels the
    // one the lambdas add: with o = 9 the key becomes -7, and -7 + 9 is field 2 again.
    if (k1 == 2 && o > 0) {
        k1 = 2 - o;
    }
    if (g1 == 2 && q > 0) {
        g1 = 2 - q;
    }
    for (int j = 1; j <= 91; ++j) {
        // Empty rows do not carry the goalie code, so they count as skaters and the goalies sink
        // below them too. Goalies never pass each other here, which keeps their relative order for
        // the second stage.
        if (t[j].fields[3] == kGoalieCode && t[j + 1].fields[3] != kGoalieCode) {
            std::swap(t[j], t[j + 1]);
            // The loop's ++j turns this into 1, so the scan starts again at the top.
            j = 0;
        }
    }
    ReferenceOutcome out;
    for (int j = 1; j <= 91; ++j) {
        const StatsRow& rowA = t[j];
        const StatsRow& rowB = t[j + 1];
        const bool goalieA = rowA.fields[3] == kGoalieCode;
        const bool goalieB = rowB.fields[3] == kGoalieCode;
        bool swap = false;
        // The goalies are already last, so a skater above a goalie matches neither branch and the
        // pair stays.
        if (!goalieA && !goalieB) {
            auto a = [&](int f) { return rowA.fields.at(static_cast<std::size_t>(f + o)); };
            auto b = [&](int f) { return rowB.fields.at(static_cast<std::size_t>(f + o)); };
            // On the first key the larger value wins, whatever the number of games.
            if (a(k1) < b(k1)) {
                swap = true;
            } else if (a(k1) == b(k1)) {
                if (a(k2) < b(k2)) {
                    swap = true;
                } else if (a(k2) == b(k2) && b(gp) > 0) {
                    // Reached only when the lower row has games, so a row without games never
                    // climbs on the third key.
                    if (a(k3) < b(k3)) {
                        swap = true;
                    }
                    // Level on all three keys, the upper row gives way if it has no games or more
                    // games than the lower one: 9 against 4 swaps, 4 against 9 does not. Equal
                    // counts stay put, otherwise the scan would swap the same two rows forever.
                    if (a(k3) == b(k3) && (a(gp) == 0 || a(gp) > b(gp))) {
                        swap = true;
                    }
                    // A better third key does not help a player without games: 0 games and +3
                    // still drops below 2 games and 0.
                    if (a(k3) > b(k3) && a(gp) == 0) {
                        swap = true;
                    }
                }
            }
        } else if (goalieA) {
            // Below a goalie there are only goalies after the first stage, so rowB can be read
            // with the goalie offset without looking at its position.
            auto a = [&](int f) { return rowA.fields.at(static_cast<std::size_t>(f + q)); };
            auto b = [&](int f) { return rowB.fields.at(static_cast<std::size_t>(f + q)); };
            // Tie-break for goalies level on the first key; true asks for a swap. Larger second
            // and third keys win, then fewer games.
            auto chain = [&] {
                if (a(g2) < b(g2)) {
                    return true;
                }
                if (a(g2) == b(g2)) {
                    if (a(g3) < b(g3)) {
                        return true;
                    }
                    if (a(g3) == b(g3)) {
                        return a(gp) > b(gp);
                    }
                }
                return false;
            };
            // For fields 36 and 37 the lower value is the better one. A zero can also mean that
            // the goalie never played, so both unequal cases look at the games as well.
            if (g1 == 36 || g1 == 37) {
                if (a(g1) > b(g1)) {
                    swap = b(gp) > 0;
                } else if (a(g1) == 0 && b(g1) > 0) {
                    // An upper 0 without games sinks below a 7; an upper 0 from games played stays
                    // on top.
                    swap = a(gp) == 0;
                } else if (a(g1) == b(g1)) {
                    swap = chain();
                }
            } else {
                if (a(g1) < b(g1)) {
                    // A goalie with 2 in the key but no games stays below one with 0 who has
                    // played.
                    swap = b(gp) > 0;
                } else if (a(g1) == b(g1)) {
                    swap = chain();
                }
            }
        }
        if (swap) {
            // Tested before the swap, so a stop leaves exactly bound swaps done, and a table that
            // needs exactly that many still ends as settled. With bound 0 the first swap due ends
            // the sort.
            if (out.swaps == bound) {
                out.settled = false;
                return out;
            }
            std::swap(t[j], t[j + 1]);
            ++out.swaps;
            j = 0;
        }
    }
    return out;
}

// Tables full of ties: small values, players without games, empty rows and goalies
// anywhere, names that tell the rows apart.
StatsTable RandomTable(std::mt19937& rng) {
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> small(0, 3);
    std::uniform_int_distribution<int> jersey(0, 6);
    constexpr char kSkaterPositions[] = {'C', 'L', 'R', 'D'};
    StatsTable t;
    // One share for the whole table: 0 to 39 percent of the rows are expected to stay empty.
    const int empties = percent(rng) % 40;
    for (int r = 1; r <= kStatsRows; ++r) {
        StatsRow& row = t[r];
        const int kind = percent(rng);
        if (kind < empties) {
            continue;
        }
        row.firstName = "F" + std::to_string(r);
        row.lastName = "L" + std::to_string(r);
        row.fields[field::kNumber] = jersey(rng);
        // The draw that kept the row from being empty is used again: 45 gives a goalie, 46 gives
        // index 2, 'R'.
        row.fields[field::kPosition] =
            kind % 5 == 0 ? kGoalieCode : kSkaterPositions[static_cast<std::size_t>(kind % 4)];
        // The goalie key 39 moved by the offset 36 reads field 75, so the fill has to reach that
        // far.
        for (int f = 29; f <= 75; ++f) {
            row.Field(f) = small(rng);
        }
        // Often no games at all in some season, the rule's other branch.
        for (int gp : {29, 38, 40, 54, 63, 65}) {
            // The six fields are the games field 29 plus each offset in kViews: 0, 9, 11, 25, 34
            // and 36.
            if (percent(rng) < 35) {
                row.Field(gp) = 0;
            }
        }
    }
    return t;
}

// The offsets are written out here, so the first test compares StatsViewOffsets with independent
// numbers.
struct ViewCase {
    StatsView view;
    int skaterOffset;
    int goalieOffset;
};
constexpr ViewCase kViews[] = {{StatsView::CurrentRegular, 0, 0},
                               {StatsView::CurrentPlayoff, 9, 11},
                               {StatsView::PreviousRegular, 25, 25},
                               {StatsView::PreviousPlayoff, 34, 36}};

TEST(SortStats, ViewOffsetsAreThoseOfTheirBlocks) {
    for (const ViewCase& c : kViews) {
        EXPECT_EQ(StatsViewOffsets(c.view), (StatsOffsets{c.skaterOffset, c.goalieOffset}));
    }
}

TEST(SortStats, GivesTheOrderOfTheWrittenProcedureOnRandomTables) {
    // The seed is fixed, so a failing round comes back with the same table and keys when the same
    // build runs again.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<std::size_t> pickView(0, 3);
    // Items 0 to 9 of kSortItems serve as skater keys and 10 to 21 as goalie keys; both ends are
    // included.
    std::uniform_int_distribution<std::size_t> pickSkater(0, 9);
    std::uniform_int_distribution<std::size_t> pickGoalie(10, 21);
    std::size_t mostSwaps = 0;
    for (int round = 0; round < 250; ++round) {
        const StatsTable table = RandomTable(rng);
        const ViewCase& view = kViews[pickView(rng)];
        const SortKeys skater = kSortItems[pickSkater(rng)].keys;
        const SortKeys goalie = kSortItems[pickGoalie(rng)].keys;
        StatsTable expected = table;
        const ReferenceOutcome reference =
            ReferenceSort(expected, view.skaterOffset, view.goalieOffset, skater, goalie, 100000);
        StatsTable sorted = table;
        const SortOutcome outcome = SortStats(sorted, StatsViewOffsets(view.view), skater, goalie);
        ASSERT_TRUE(reference.settled) << "round " << round;
        // Whole rows are compared, names included, so rows with equal statistics in the wrong
        // order are noticed too.
        ASSERT_EQ(sorted, expected)
            << "round " << round << " keys " << skater.first << "/" << goalie.first;
        EXPECT_TRUE(outcome.settled);
        EXPECT_EQ(outcome.swaps, reference.swaps);
        mostSwaps = std::max(mostSwaps, outcome.swaps);
    }
    // No pair of rows is ever swapped both ways, so no table needs more than 92 x 91 / 2.
    EXPECT_LE(mostSwaps, std::size_t{92 * 91 / 2});
}

TEST(SortStats, StopsAtTheBoundWithTheOrderReachedSoFar) {
    std::mt19937 rng(7);
    for (std::size_t bound : {0U, 1U, 5U, 37U}) {
        const StatsTable table = RandomTable(rng);
        StatsTable expected = table;
        const ReferenceOutcome reference =
            ReferenceSort(expected, 0, 0, kDefaultSkaterKeys, kDefaultGoalieKeys, bound);
        StatsTable sorted = table;
        const SortOutcome outcome =
            SortStats(sorted, {0, 0}, kDefaultSkaterKeys, kDefaultGoalieKeys, bound);
        // The case only means something if the table needs more swaps than the bound allows; this
        // makes sure of it.
        ASSERT_FALSE(reference.settled) << "bound " << bound;
        EXPECT_FALSE(outcome.settled);
        EXPECT_EQ(outcome.swaps, bound);
        EXPECT_EQ(sorted, expected) << "bound " << bound;
    }
}

// Every team of a generated league, in every view, with every sort item.
TEST(SortStats, GivesTheOrderOfTheWrittenProcedureOnAGeneratedLeague) {
    testing::TempDir dir;
    DiskFiles files;
    DemoLeagueOptions options;
    options.prefix = "SORT1";
    options.seed = 5;
    options.gamesPlayed = 30;
    ASSERT_TRUE(WriteDemoLeague(files, dir.path(), options).ok());
    const SetFiles set(files, (dir / options.prefix).string());
    auto team = std::make_unique<LoadedTeam>();
    for (int t = 0; t < 28; ++t) {
        ASSERT_TRUE(LoadTeam(set, t, *team).ok());
        const StatsTable table = CopyStatsTable(team->table, t);
        // The teams take turns with the four views: team 5 gets index 1, the current playoffs.
        const ViewCase& view = kViews[static_cast<std::size_t>(t % 4)];
        for (std::size_t g = 10; g < kSortItems.size(); ++g) {
            // From g = 20 on this takes items from index 10 up, which the random test uses for
            // goalies. Both sorts get the same keys, so the comparison holds for them as well.
            const SortKeys skater = kSortItems[g - 10].keys;
            const SortKeys goalie = kSortItems[g].keys;
            StatsTable expected = table;
            ReferenceSort(expected, view.skaterOffset, view.goalieOffset, skater, goalie, 100000);
            StatsTable sorted = table;
            SortStats(sorted, StatsViewOffsets(view.view), skater, goalie);
            ASSERT_EQ(sorted, expected) << "team " << t << " item " << kSortItems[g].name;
        }
    }
}

// A row with what the cases need; fields are of the regular current season unless moved.
StatsRow Row(std::string name, char position, std::initializer_list<std::pair<int, int>> values) {
    StatsRow r;
    r.firstName = std::move(name);
    r.lastName = "X";
    r.fields[field::kPosition] = position;
    for (auto [f, v] : values) {
        r.Field(f) = v;
    }
    return r;
}

// Rows without a first name are left out, so an expected list names only the rows of its case and
// not the empty ones around them.
std::vector<std::string> Order(const StatsTable& t) {
    std::vector<std::string> names;
    for (int r = 1; r <= kStatsRows; ++r) {
        if (!t[r].firstName.empty()) {
            names.push_back(t[r].firstName);
        }
    }
    return names;
}

struct OrderCase {
    const char* what;
    StatsView view;
    // An empty item name, here or for the goalies, selects the default keys of that kind.
    std::string_view skaterItem;
    std::string_view goalieItem;
    std::vector<StatsRow> rows;
    std::vector<std::string> expected;
};

TEST(SortStats, EdgeCases) {
    // In the first case an offset added to the jersey key would lead to field 2 + 9 = 11, where 1
    // against 0 keeps "low" on top; the jersey numbers 4 and 9 put "high" first. The second case
    // does the same for goalies with 2 + 25 = 27.
    const std::vector<OrderCase> cases = {
        {"jersey sort in a playoff view compares the jersey number, not field 11",
         StatsView::CurrentPlayoff,
         "Sort_plajer",
         "",
         {Row("low", 'C', {{2, 4}, {11, 1}, {38, 1}}),
          Row("high", 'C', {{2, 9}, {11, 0}, {38, 1}})},
         {"high", "low"}},
        {"jersey sort of goalies in the previous season compares the jersey number",
         StatsView::PreviousRegular,
         "",
         "Sort_goajer",
         {Row("g1", 'G', {{2, 1}, {27, 9}, {54, 1}}), Row("g30", 'G', {{2, 30}, {27, 0}, {54, 1}})},
         {"g30", "g1"}},
        {"skaters level on points, goals and +/-: fewer games first",
         StatsView::CurrentRegular,
         "Sort_plapoi",
         "",
         {Row("more", 'C', {{29, 9}, {30, 2}, {32, 5}, {37, 1}}),
          Row("fewer", 'L', {{29, 4}, {30, 2}, {32, 5}, {37, 1}})},
         {"fewer", "more"}},
        {"skaters level on points and goals: a player without games goes below",
         StatsView::CurrentRegular,
         "Sort_plapoi",
         "",
         {Row("none", 'C', {{29, 0}, {37, 3}}), Row("played", 'D', {{29, 2}, {37, 0}})},
         {"played", "none"}},
        {"skaters level on the first two keys stay put when the lower one has no games",
         StatsView::CurrentRegular,
         "Sort_plapoi",
         "",
         {Row("first", 'C', {{29, 0}, {37, 0}}), Row("second", 'C', {{29, 0}, {37, 5}})},
         {"first", "second"}},
        {"goalies always below the skaters, in their own order",
         StatsView::CurrentRegular,
         "Sort_plapoi",
         "Sort_goawin",
         {Row("gA", 'G', {{29, 3}, {30, 3}}), Row("s", 'R', {}),
          Row("gB", 'G', {{29, 1}, {30, 1}})},
         {"s", "gA", "gB"}},
        {"by GA: fewer goals against first",
         StatsView::CurrentRegular,
         "",
         "Sort_goagoa",
         {Row("many", 'G', {{29, 2}, {36, 9}}), Row("few", 'G', {{29, 2}, {36, 3}})},
         {"few", "many"}},
        {"by GA: a goalie without games stays below one who has played",
         StatsView::CurrentRegular,
         "",
         "Sort_goagoa",
         {Row("idle", 'G', {{29, 0}, {36, 0}}), Row("busy", 'G', {{29, 3}, {36, 7}})},
         {"busy", "idle"}},
        {"by wins: a goalie without games stays below one who has played",
         StatsView::CurrentRegular,
         "",
         "Sort_goawin",
         {Row("busy", 'G', {{29, 3}, {30, 0}}), Row("idle", 'G', {{29, 0}, {30, 2}})},
         {"busy", "idle"}},
        {"goalies level on every key: fewer games first",
         StatsView::CurrentRegular,
         "",
         "Sort_goawin",
         {Row("more", 'G', {{29, 5}, {30, 2}}), Row("fewer", 'G', {{29, 4}, {30, 2}})},
         {"fewer", "more"}},
    };
    for (const OrderCase& c : cases) {
        StatsTable t;
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            // Table rows count from 1. The rows a case does not fill stay empty and are sorted
            // along as skaters.
            t[static_cast<int>(i) + 1] = c.rows[i];
        }
        SortKeys skater = kDefaultSkaterKeys, goalie = kDefaultGoalieKeys;
        if (!c.skaterItem.empty()) {
            // The cases must name known items, because FindSortItem gives nullptr for others and
            // the result is used directly.
            skater = FindSortItem(c.skaterItem)->keys;
        }
        if (!c.goalieItem.empty()) {
            goalie = FindSortItem(c.goalieItem)->keys;
        }
        SortStats(t, StatsViewOffsets(c.view), skater, goalie);
        EXPECT_EQ(Order(t), c.expected) << c.what;
    }
}

TEST(SortStats, EveryMenuItemIsFoundByItsControlName) {
    // Field 37 leads here, one of the two goalie keys where the lower value wins.
    EXPECT_EQ(FindSortItem("Sort_goagaa")->keys, (SortKeys{37, 30, 32}));
    EXPECT_EQ(FindSortItem("Sort_plappg")->keys, (SortKeys{33, 32, 30}));
    EXPECT_TRUE(FindSortItem("Sort_goagaa")->goalies);
    EXPECT_FALSE(FindSortItem("Sort_plaplm")->goalies);
    EXPECT_EQ(FindSortItem("Sort_nothing"), nullptr);
}

} // namespace
} // namespace rinkwright
