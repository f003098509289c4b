#pragma once

#include "rinkwright/frame/records/result.h"
#include "rinkwright/frame/records/schedule_file.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/stats/schedule_days.h"
#include "rinkwright/stats/standings.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace rinkwright {

inline constexpr std::string_view kTeamstatCaption = "Current NHL Standings";

// A message the window shows in a box with the stop icon.
struct TeamstatNotice {
    std::string text;
    std::string caption;
    friend bool operator==(const TeamstatNotice&, const TeamstatNotice&) = default;
};

enum class TeamstatFrame { Schedule, Eastern, Western };

// Everything the standings window shows, as data for its view to draw.
struct TeamstatScreen {
    std::string caption = std::string(kTeamstatCaption);
    TeamstatFrame visibleFrame = TeamstatFrame::Schedule; // Frame3D1, Frame3D2, Frame3D3
    DayView day;                                          // Frame3D1's caption, Label1..3
    std::array<std::string, kDivisions> divisions;        // Label4..Label7
    int scrollMinimum = 0;                                // HScroll1
    int scrollMaximum = schedule_layout::kGames - 1;
    int scrollValue = 0;
    bool scrollEnabled = true;
};

// The logic of `TEAMSTAT`: the standings and the days of the season's schedule.
class TeamstatModel {
public:
    // The activation with the schedule as read: the standings, the day of the current game,
    // the schedule frame. A schedule that could not be read gives an empty window and the
    // message to show.
    std::optional<TeamstatNotice> Activate(const Result<Schedule>& schedule);

    // "View_Schedule", "View_Eastern", "View_Western"; false for any other item.
    bool OnMenu(std::string_view item);
    void ShowFrame(TeamstatFrame frame);

    // HScroll1 changed to `value`.
    void ScrollChanged(int value);

    const TeamstatScreen& Screen() const { return screen_; }
    bool HasSchedule() const { return schedule_.has_value(); }
    const std::optional<Schedule>& ScheduleRead() const { return schedule_; }
    const StandingsTable& Standings() const { return standings_; }
    const std::array<int, kStandingsTeams>& Ranking() const { return ranking_; }
    int CurrentGame() const { return c_; }
    int OpeningGame() const { return c0_; }

private:
    std::optional<Schedule> schedule_;
    StandingsTable standings_;
    std::array<int, kStandingsTeams> ranking_{};
    int c_ = 0;
    int c0_ = 0;
    TeamstatScreen screen_;
};

// Reads sch.db of the set; a file too short for the full season is refused.
Result<Schedule> ReadSetSchedule(const SetFiles& set);

// The message for a schedule that could not be read.
TeamstatNotice ScheduleUnreadable(const Error& error);

} // namespace rinkwright
