/*
 * Turns a schedule, or the failure to read one, into the screen data of the standings window.
 * Activate derives the standings, ranks the teams from them and builds the labels from both, so
 * that order matters. Afterwards ShowFrame changes the visible frame and ScrollChanged the day,
 * without computing the standings again.
 */
#include "rinkwright/stats/teamstat_window.h"

#include <algorithm>

namespace rinkwright {

Result<Schedule> ReadSetSchedule(const SetFiles& set) {
    auto bytes = set.ReadAll(SetFile::Schedule);
    if (!bytes) {
        return bytes.error();
    }
    return ReadSchedule(ByteReader(*bytes, set.DisplayName(SetFile::Schedule)));
}

TeamstatNotice ScheduleUnreadable(const Error& error) {
    return {"The standings and the schedule cannot be shown, because the schedule could not be "
            "read: " +
                error.message,
            std::string(kTeamstatCaption)};
}

std::optional<TeamstatNotice> TeamstatModel::Activate(const Result<Schedule>& schedule) {
    // Cleared first, so a failed activation leaves nothing of an earlier schedule on the screen.
    screen_ = TeamstatScreen{};
    standings_ = StandingsTable{};
    ranking_ = {};
    c_ = c0_ = 0;
    // An empty list is refused too: `last` would be -1, an invalid upper bound for the clamp.
    if (!schedule || schedule->games.empty()) {
        schedule_.reset();
        screen_.scrollMaximum = 0;
        screen_.scrollEnabled = false;
        return ScheduleUnreadable(schedule ? Error{"it holds no games"} : schedule.error());
    }
    schedule_ = *schedule;
    const int last = static_cast<int>(schedule_->games.size()) - 1;
    standings_ = ComputeStandings(*schedule_);
    ranking_ = RankTeams(standings_);
    screen_.divisions = DivisionLabels(standings_, ranking_);
    // An index outside the schedule moves to the nearest game: with 1092 games, 1092 becomes 1091.
    // Scrolling later moves c_ while c0_ stays.
    c_ = c0_ = std::clamp(schedule_->currentGame, 0, last);
    screen_.day = ShowDay(*schedule_, c_, c0_);
    screen_.visibleFrame = TeamstatFrame::Schedule;
    screen_.scrollMinimum = 0;
    screen_.scrollMaximum = last;
    screen_.scrollValue = c_;
    return std::nullopt;
}

bool TeamstatModel::OnMenu(std::string_view item) {
    if (item == "View_Schedule") {
        ShowFrame(TeamstatFrame::Schedule);
    } else if (item == "View_Eastern") {
        ShowFrame(TeamstatFrame::Eastern);
    } else if (item == "View_Western") {
        ShowFrame(TeamstatFrame::Western);
    } else {
        return false;
    }
    return true;
}

void TeamstatModel::ShowFrame(TeamstatFrame frame) {
    screen_.visibleFrame = frame;
}

void TeamstatModel::ScrollChanged(int value) {
    if (!schedule_) {
        return;
    }
    c_ = MoveThroughDays(*schedule_, c_, value);
    screen_.scrollValue = c_;
    screen_.day = ShowDay(*schedule_, c_, c0_);
}

} // namespace rinkwright
