#pragma once

#include "rinkwright/editing/player_table.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rinkwright {

// The statistics window's own copy of the loaded team: rows 1..92 (squad then farm), the
// numeric fields 1..75 and both names. Row 0 and field 0 are unused so that row and field
// numbers read as they do everywhere else in the program.
inline constexpr int kStatsRows = 92;
inline constexpr int kStatsFields = 75;
inline constexpr int kStatsSquadRows = 28;

struct StatsRow {
    std::array<int, kStatsFields + 1> fields{};
    std::string firstName;
    std::string lastName;

    bool IsGoalie() const { return fields[field::kPosition] == 'G'; }
    // Field numbers 0..75; callers keep them in range.
    int Field(int number) const { return fields[static_cast<std::size_t>(number)]; }
    int& Field(int number) { return fields[static_cast<std::size_t>(number)]; }
    friend bool operator==(const StatsRow&, const StatsRow&) = default;
};

struct StatsTable {
    std::array<StatsRow, kStatsRows + 1> rows;

    StatsRow& operator[](int row) { return rows.at(static_cast<std::size_t>(row)); }
    const StatsRow& operator[](int row) const { return rows.at(static_cast<std::size_t>(row)); }
    friend bool operator==(const StatsTable&, const StatsTable&) = default;
};

// All-star teams (above 25) bring only their 28 squad rows; their other rows are empty.
StatsTable CopyStatsTable(const PlayerTable& table, int currentTeam);

namespace stats_field {
inline constexpr int kJersey = field::kNumber; // 2
inline constexpr int kGamesPlayed = 29;
// Skater block, regular current season.
inline constexpr int kGoals = 30;
inline constexpr int kAssists = 31;
inline constexpr int kPoints = 32;
inline constexpr int kShortHanded = 34;
inline constexpr int kShots = 36;
inline constexpr int kPlusMinus = 37;
inline constexpr int kLastSkaterField = 37;
// Goalie block, regular current season.
inline constexpr int kWins = 30;
inline constexpr int kMinutes = 35;
inline constexpr int kGoalsAgainst = 36;
inline constexpr int kAverage = 37; // as stored
inline constexpr int kShotsAgainst = 38;
inline constexpr int kSavePercentage = 39; // as stored
inline constexpr int kLastGoalieField = 39;
} // namespace stats_field

// What the playoff values are offset by from the regular ones of the same season.
inline constexpr int kSkaterPlayoffOffset = 9;
inline constexpr int kGoaliePlayoffOffset = 11;

enum class StatsView { CurrentRegular, CurrentPlayoff, PreviousRegular, PreviousPlayoff };

struct StatsOffsets {
    int skater = 0;
    int goalie = 0;
    friend bool operator==(const StatsOffsets&, const StatsOffsets&) = default;
};

std::string_view StatsViewCaption(StatsView view);
StatsOffsets StatsViewOffsets(StatsView view);
// Before the first game last season is the one worth looking at; after the 84th game of
// the regular season the playoffs are.
StatsView DefaultStatsView(int currentGame);
// The menu item of a view: "CSRegular", "CSPlayoff", "LSRegular", "LSPlayoff".
std::string_view StatsViewItem(StatsView view);
std::optional<StatsView> StatsViewOfItem(std::string_view item);

// Field numbers of the regular block (field 2 is the jersey number, never offset).
struct SortKeys {
    int first = 0;
    int second = 0;
    int third = 0;
    friend bool operator==(const SortKeys&, const SortKeys&) = default;
};

inline constexpr SortKeys kDefaultSkaterKeys{32, 30, 37};
inline constexpr SortKeys kDefaultGoalieKeys{37, 39, 30};

struct SortItem {
    std::string_view name; // the menu item's control name
    std::string_view caption;
    bool goalies = false;
    SortKeys keys;
};

// The "S&ort" menu: "&Players" items then "&Goalies" items, in menu order.
extern const std::array<SortItem, 22> kSortItems;
const SortItem* FindSortItem(std::string_view name);

// More swaps than any order of 92 rows can need (each adjacent swap of the ordering pass
// removes one misplaced pair and the comparison never swaps a pair both ways, so 92 x 91 / 2
// is the most); the bound only guards against a comparison changed later without that
// property.
inline constexpr std::size_t kSortSwapBound = 92 * 91;

struct SortOutcome {
    std::size_t swaps = 0; // of the ordering pass, not counting the goalies-last pass
    bool settled = true;   // false: stopped at the bound with the order reached so far
};

// Goalies last, then the ordering pass that compares neighbours and goes back after every
// swap. Sorts rows 1..92 in place.
SortOutcome SortStats(StatsTable& table, StatsOffsets offsets, SortKeys skaterKeys,
                      SortKeys goalieKeys, std::size_t swapBound = kSortSwapBound);

// Whether rows `a` (above) and `b` (below) change places in the ordering pass.
bool StatsRowsSwap(const StatsRow& a, const StatsRow& b, StatsOffsets offsets, SortKeys skaterKeys,
                   SortKeys goalieKeys);

} // namespace rinkwright
