#pragma once

#include "rinkwright/frame/records/schedule_file.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace rinkwright {

// Teams here are numbered 1..26 (team index + 1).
inline constexpr int kStandingsTeams = 26;
inline constexpr int kDivisions = 4;

// "ANA Anaheim": the abbreviation padded to four characters, then the display name.
extern const std::array<std::string_view, kStandingsTeams> kStandingsTeamNames;
// The name without its abbreviation; empty for a number outside 1..26.
std::string_view StandingsDisplayName(int teamNumber);
// "January".."December"; empty outside 1..12.
std::string_view MonthName(int month);

// The columns of one team's row.
namespace standings_column {
inline constexpr int kDivision = 0;
inline constexpr int kGames = 1;
inline constexpr int kWins = 2;
inline constexpr int kLosses = 3;
inline constexpr int kTies = 4;
inline constexpr int kGoalsFor = 5;
inline constexpr int kGoalsAgainst = 6;
inline constexpr int kPoints = 7;
inline constexpr int kHomeWins = 8;
inline constexpr int kHomeLosses = 9;
inline constexpr int kHomeTies = 10;
inline constexpr int kAwayWins = 11;
inline constexpr int kAwayLosses = 12;
inline constexpr int kAwayTies = 13;
inline constexpr int kColumns = 14;
} // namespace standings_column

using StandingsRow = std::array<int, standings_column::kColumns>;

// Rows 1..26; row 0 is unused.
struct StandingsTable {
    std::array<StandingsRow, kStandingsTeams + 1> rows{};

    StandingsRow& operator[](int team) { return rows.at(static_cast<std::size_t>(team)); }
    const StandingsRow& operator[](int team) const {
        return rows.at(static_cast<std::size_t>(team));
    }
};

// 1 Northeast, 2 Atlantic, 3 Central, 4 Pacific.
int DivisionOf(int teamNumber);
std::string_view DivisionName(int division);
inline constexpr std::string_view kStandingsColumnHeader =
    "Team         GP  W  L  T  GF   GA    P  Home     Away";
inline constexpr std::string_view kEasternConference = "Eastern Conference";
inline constexpr std::string_view kWesternConference = "Western Conference";

// Every played game counted for both teams, then the divisions. Games naming a team
// outside the league are left out rather than counted for someone.
StandingsTable ComputeStandings(const Schedule& schedule);

// Team numbers by points, then wins, then goals for; level teams keep their team order.
std::array<int, kStandingsTeams> RankTeams(const StandingsTable& table);

// One team's line of a division table.
std::string StandingsLine(const StandingsTable& table, int teamNumber);

// The four division labels, each team's line preceded by CR LF, in rank order.
std::array<std::string, kDivisions> DivisionLabels(const StandingsTable& table,
                                                   const std::array<int, kStandingsTeams>& order);

} // namespace rinkwright
