#pragma once

#include "rinkwright/frame/records/result.h"
#include "rinkwright/frame/records/schedule_file.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/stats/stats_window.h"
#include "rinkwright/stats/teamstat_window.h"

#include <optional>
#include <string>
#include <string_view>

// What the statistics and standings windows show, as text for the command line (LF line
// ends) and as the bytes the windows write.
namespace rinkwright {

// For each division its heading, then its label's team lines in rank order.
std::string StandingsText(const Schedule& schedule);

// The frame caption, the date, then a line per game of that day: the game, a TAB, the
// result (empty for a game not played). `game` defaults to the current game.
Result<std::string> ScheduleText(const Schedule& schedule, std::optional<int> game = std::nullopt);

// "current", "playoff", "last", "lastplayoff".
std::optional<StatsView> StatsViewOfName(std::string_view name);

struct StatsReportRequest {
    int team = 0;
    std::optional<StatsView> view; // as the window chooses it when not given
    std::string_view sortPlayers;  // a `Sort_pla...` item, or empty
    std::string_view sortGoalies;  // a `Sort_goa...` item, or empty
};

// The team as loaded from the set, in the window with the view and the sort asked for.
Result<StatsModel> PrepareStats(const SetFiles& set, const StatsReportRequest& request);

// Exactly what "&Print" writes.
std::string StatsReportBytes(const StatsModel& model);

// The lines the lists show, skaters then goalies.
std::string StatsListsText(const StatsModel& model);

} // namespace rinkwright
