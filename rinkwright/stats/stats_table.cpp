/*
 * Copies a loaded team into a table for the statistics window and puts its rows in order. A view
 * supplies offsets that shift current-season field numbers to another season or the playoffs, and
 * a sort item supplies three keys. SortStats takes the offsets with one key set for skaters and
 * one for goalies, and asks StatsRowsSwap about neighbouring rows. Rows move within the table, so
 * each sort starts from the order the last one left.
 */
#include "rinkwright/stats/stats_table.h"

#include "rinkwright/frame/records/team_layout.h"

#include <algorithm>
#include <utility>

namespace rinkwright {

// Rows keep their numbers from the loaded table. For a currentTeam at or above the league's team
// count only the squad rows are read; the rest stay default-built.
StatsTable CopyStatsTable(const PlayerTable& table, int currentTeam) {
    StatsTable copy;
    const int last = currentTeam >= team_layout::kLeagueTeams ? kStatsSquadRows : kStatsRows;
    for (int r = 1; r <= last; ++r) {
        const PlayerRow& from = table[r];
        StatsRow& to = copy[r];
        std::copy_n(from.fields.begin(), kStatsFields + 1, to.fields.begin());
        to.fields[0] = 0;
        to.firstName = from.texts[text::kFirstName].bytes();
        to.lastName = from.texts[text::kLastName].bytes();
    }
    return copy;
}

std::string_view StatsViewCaption(StatsView view) {
    switch (view) {
    case StatsView::CurrentRegular:
        return "Current Season Statistics";
    case StatsView::CurrentPlayoff:
        return "Current Season Playoff Statistics";
    case StatsView::PreviousRegular:
        return "95-96 Regular Season Statistics";
    case StatsView::PreviousPlayoff:
        return "95-96 Season Playoff Statistics";
    }
    return {};
}

// Last season lies 25 fields further on, so a skater's goals, field 30, are read from 55 in its
// regular season; for its playoffs both shifts add up.
StatsOffsets StatsViewOffsets(StatsView view) {
    switch (view) {
    case StatsView::CurrentRegular:
        return {0, 0};
    case StatsView::CurrentPlayoff:
        return {kSkaterPlayoffOffset, kGoaliePlayoffOffset};
    case StatsView::PreviousRegular:
        return {25, 25};
    case StatsView::PreviousPlayoff:
        return {25 + kSkaterPlayoffOffset, 25 + kGoaliePlayoffOffset};
    }
    return {};
}

// Game 84 still selects the regular season and 85 the playoffs; 0 or less selects last season.
StatsView DefaultStatsView(int currentGame) {
    if (currentGame <= 0) {
        return StatsView::PreviousRegular;
    }
    return currentGame <= 84 ? StatsView::CurrentRegular : StatsView::CurrentPlayoff;
}

namespace {

constexpr std::array<std::pair<StatsView, std::string_view>, 4> kViewItems = {{
    {StatsView::CurrentRegular, "CSRegular"},
    {StatsView::CurrentPlayoff, "CSPlayoff"},
    {StatsView::PreviousRegular, "LSRegular"},
    {StatsView::PreviousPlayoff, "LSPlayoff"},
}};

} // namespace

std::string_view StatsViewItem(StatsView view) {
    for (const auto& [v, item] : kViewItems) {
        if (v == view) {
            return item;
        }
    }
    return {};
}

std::optional<StatsView> StatsViewOfItem(std::string_view item) {
    for (const auto& [v, name] : kViewItems) {
        if (name == item) {
            return v;
        }
    }
    return std::nullopt;
}

// Keys are current regular season field numbers in falling priority. The same number differs by
// group: 30 is goals for a skater but wins for a goalie.
const std::array<SortItem, 22> kSortItems = {{
    {"Sort_plajer", "by jersey #", false, {2, 32, 37}},
    {"Sort_plagam", "by games", false, {29, 32, 37}},
    {"Sort_plagoa", "by goals", false, {30, 32, 37}},
    {"Sort_plaass", "by assists", false, {31, 32, 37}},
    {"Sort_plapoi", "by points", false, {32, 30, 37}},
    {"Sort_plappg", "by PP goals", false, {33, 32, 30}},
    {"Sort_plashg", "by SH goals", false, {34, 32, 30}},
    {"Sort_plapim", "by PIMs", false, {35, 32, 37}},
    {"Sort_plasho", "by shots", false, {36, 32, 30}},
    {"Sort_plaplm", "by plus/minus", false, {37, 32, 30}},
    {"Sort_goajer", "by jersey #", true, {2, 30, 32}},
    {"Sort_goagam", "by games", true, {29, 30, 32}},
    {"Sort_goawin", "by wins", true, {30, 32, 33}},
    {"Sort_goalos", "by losses", true, {31, 37, 36}},
    {"Sort_goatie", "by ties", true, {32, 30, 33}},
    {"Sort_goasou", "by shutouts", true, {33, 30, 32}},
    {"Sort_goaeng", "by EN goals", true, {34, 31, 37}},
    {"Sort_goamin", "by minutes", true, {35, 29, 30}},
    {"Sort_goagoa", "by GA", true, {36, 37, 31}},
    {"Sort_goagaa", "by GAA", true, {37, 30, 32}},
    {"Sort_goasho", "by shots", true, {38, 35, 36}},
    {"Sort_goasav", "by save%", true, {39, 38, 30}},
}};

const SortItem* FindSortItem(std::string_view name) {
    for (const SortItem& item : kSortItems) {
        if (item.name == name) {
            return &item;
        }
    }
    return nullptr;
}

namespace {

// The field a key reads in a view: the jersey number has no season, so it is never offset.
struct ResolvedKeys {
    int first, second, third, gamesPlayed;
};

// Only the first key is tested for the jersey number, so it must not serve as second or third key.
// By goals with offset 25, {30, 32, 37} becomes 55, 57, 62.
ResolvedKeys Resolve(SortKeys keys, int offset) {
    const int first =
        keys.first == stats_field::kJersey ? stats_field::kJersey : keys.first + offset;
    return {first, keys.second + offset, keys.third + offset, stats_field::kGamesPlayed + offset};
}

// Keys come from the menu table; anything else would read outside the row.
bool InRange(const ResolvedKeys& k) {
    auto ok = [](int f) { return f >= 1 && f <= kStatsFields; };
    return ok(k.first) && ok(k.second) && ok(k.third) && ok(k.gamesPlayed);
}

// True means b belongs above a. The first two keys decide by the higher value alone, whether or
// not b has played.
bool SkatersSwap(const StatsRow& a, const StatsRow& b, const ResolvedKeys& k) {
    if (a.Field(k.first) != b.Field(k.first)) {
        return a.Field(k.first) < b.Field(k.first);
    }
    if (a.Field(k.second) != b.Field(k.second)) {
        return a.Field(k.second) < b.Field(k.second);
    }
    // Fully level rows only move for a row below that has played.
    if (b.Field(k.gamesPlayed) <= 0) {
        return false;
    }
    if (a.Field(k.third) < b.Field(k.third)) {
        return true;
    }
    if (a.Field(k.third) == b.Field(k.third)) {
        // Level on all three keys, fewer games rank higher: 40 games above 35 swap. The test for 0
        // keeps a skater without games from winning that way.
        return a.Field(k.gamesPlayed) == 0 || a.Field(k.gamesPlayed) > b.Field(k.gamesPlayed);
    }
    return a.Field(k.gamesPlayed) == 0;
}

bool GoalieTieChain(const StatsRow& a, const StatsRow& b, const ResolvedKeys& k) {
    if (a.Field(k.second) != b.Field(k.second)) {
        return a.Field(k.second) < b.Field(k.second);
    }
    if (a.Field(k.third) != b.Field(k.third)) {
        return a.Field(k.third) < b.Field(k.third);
    }
    return a.Field(k.gamesPlayed) > b.Field(k.gamesPlayed);
}

// firstKey is the key before the offset, because the constants it is compared with are unshifted;
// k.first may already be shifted.
bool GoaliesSwap(const StatsRow& a, const StatsRow& b, int firstKey, const ResolvedKeys& k) {
    const int f = k.first;
    if (firstKey == stats_field::kGoalsAgainst || firstKey == stats_field::kAverage) {
        // Fewer goals against first, but a goalie who has not played stays below.
        if (a.Field(f) > b.Field(f)) {
            return b.Field(k.gamesPlayed) > 0;
        }
        // With 0 games a goalie's 0 drops below another's 45; with 2 games it is earned and he
        // stays.
        if (a.Field(f) == 0 && b.Field(f) > 0) {
            return a.Field(k.gamesPlayed) == 0;
        }
        return a.Field(f) == b.Field(f) && GoalieTieChain(a, b, k);
    }
    if (a.Field(f) < b.Field(f)) {
        return b.Field(k.gamesPlayed) > 0;
    }
    return a.Field(f) == b.Field(f) && GoalieTieChain(a, b, k);
}

} // namespace

// Relies on SortStats having put the goalies last: when a is a goalie, b is compared by goalie
// keys unchecked. Keys out of range give false, so the rows stay put.
bool StatsRowsSwap(const StatsRow& a, const StatsRow& b, StatsOffsets offsets, SortKeys skaterKeys,
                   SortKeys goalieKeys) {
    if (a.IsGoalie()) {
        const ResolvedKeys k = Resolve(goalieKeys, offsets.goalie);
        return InRange(k) && GoaliesSwap(a, b, goalieKeys.first, k);
    }
    if (b.IsGoalie()) {
        return false;
    }
    const ResolvedKeys k = Resolve(skaterKeys, offsets.skater);
    return InRange(k) && SkatersSwap(a, b, k);
}

SortOutcome SortStats(StatsTable& table, StatsOffsets offsets, SortKeys skaterKeys,
                      SortKeys goalieKeys, std::size_t swapBound) {
    // Swapping a goalie with the row below until none is above a non-goalie keeps both
    // groups in their order.
    auto first = table.rows.begin() + 1;
    std::stable_partition(first, table.rows.end(), [](const StatsRow& r) { return !r.IsGoalie(); });

    // Going back to the top after a swap only finds the rows above the swap as they were,
    // none of them swapping, so stepping back one row is the same walk.
    SortOutcome outcome;
    int j = 1;
    while (j < kStatsRows) {
        StatsRow& a = table[j];
        StatsRow& b = table[j + 1];
        if (!StatsRowsSwap(a, b, offsets, skaterKeys, goalieKeys)) {
            ++j;
            continue;
        }
        // The swap rules mix values with games played and need not form one consistent order, so
        // this bound guarantees an end. A sort needing exactly swapBound swaps does not clear
        // settled.
        if (outcome.swaps == swapBound) {
            outcome.settled = false;
            break;
        }
        std::swap(a, b);
        ++outcome.swaps;
        // After rows 3 and 4 swap, rows 2 and 3 are compared next, as the risen row may climb
        // further. Stopping at 1 keeps row 0 out.
        j = std::max(1, j - 1);
    }
    return outcome;
}

} // namespace rinkwright
