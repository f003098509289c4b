#pragma once

#include "rinkwright/stats/stats_table.h"

#include <string>
#include <string_view>
#include <vector>

namespace rinkwright {

inline constexpr std::string_view kSkaterHeader =
    "#  Name               Pos  GP   G   A   P  PP SH PIM   S +/-    G%";
inline constexpr std::string_view kGoalieHeader =
    "#  Name               Pos  GP  W  L  T SO EN  MIN  GA  GAA   SA    S%";

// A number as the lists write it: a blank in the sign place for 0 and above, a minus
// otherwise, and no zero before the point (0.5 is " .5"). `scaled` holds the value times
// 10^decimals; trailing zeros of the fraction are dropped, and the point with them.
std::string NumberText(long long scaled, int decimals = 0);

// Goals per shot in per cent with one decimal, "0.0" without shots: " 33.3", " 0.0", "0.5".
std::string GoalPercentText(int goals, int shots);
// Goals against per 60 minutes with two decimals: "2.50", "0.00".
std::string GoalsAgainstAverageText(int goalsAgainst, int minutes);
// Saves per shot as a fraction with three decimals: ".900", ".000", "1.000".
std::string SavePercentageText(int goalsAgainst, int shotsAgainst);

// "First Last", or "F.Last" when that is longer than 19 characters; padded to 20.
std::string StatsName(std::string_view firstName, std::string_view lastName);

std::string SkaterLine(const StatsRow& row, int offset);
std::string GoalieLine(const StatsRow& row, int offset);

// A list's place and size in twips.
struct ListPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const ListPlace&, const ListPlace&) = default;
};

inline constexpr ListPlace kSkaterHeaderPlace{480, 900, 8412, 240};  // List2
inline constexpr ListPlace kSkaterListPlace{480, 1200, 8412, 3696};  // List1
inline constexpr ListPlace kGoalieHeaderPlace{480, 5220, 8412, 240}; // List4
inline constexpr ListPlace kGoalieListPlace{480, 5520, 8412, 456};   // List3 as laid out

// What a fill puts into the lists, and where the goalie lists go for that many lines.
struct StatsLists {
    std::vector<std::string> skaterLines; // List1
    std::vector<std::string> goalieLines; // List3
    ListPlace goalieHeaderPlace = kGoalieHeaderPlace;
    ListPlace goalieListPlace = kGoalieListPlace;
    friend bool operator==(const StatsLists&, const StatsLists&) = default;
};

// The goalie lists grow to three lines and widen for a scroll bar beyond that.
void PlaceGoalieLists(StatsLists& lists);

// The lines of the table in its order. Players without games in the view are left out
// unless `listEveryPlayer` (before the season's first game).
StatsLists FillStats(const StatsTable& table, StatsOffsets offsets, bool listEveryPlayer);

} // namespace rinkwright
