#pragma once

#include "rinkwright/frame/records/schedule_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace rinkwright {

inline constexpr std::string_view kUpcomingGames = "Upcoming Games";
inline constexpr std::string_view kPreviousGames = "Previous Games";
inline constexpr std::string_view kLatestResults = "Latest Results";

// The season runs from autumn 1995 into 1996: months January to June belong to 1996.
int SeasonYear(int month);
// Year, month and day as one comparable number.
int SeasonDateKey(const ScheduledGame& game);

// One day of the schedule: what the schedule frame shows for the day of game `c`.
struct DayView {
    std::string frameCaption;         // Frame3D1
    std::string date;                 // Label3, "October 7."
    std::vector<std::string> games;   // "Boston at Hartford", one per game of the day
    std::vector<std::string> results; // " 4 - 2", empty for a game not played
    std::string gamesLabel;           // Label1: CR LF before every game
    std::string resultsLabel;         // Label2: CR LF before every result
};

// `c` is the game the day is shown for and `c0` the current game when the window opened;
// both must index `schedule.games`.
DayView ShowDay(const Schedule& schedule, int c, int c0);

// Where the scroll bar's change from game `c` to `newValue` lands: one step right goes to
// the first game of the next day, one step left to the last game of the day before, any
// other change to the value itself (held inside the schedule).
int MoveThroughDays(const Schedule& schedule, int c, int newValue);

} // namespace rinkwright
