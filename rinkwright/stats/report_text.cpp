/*
 * Turns the schedule, the standings and the statistics into text from the same models the windows
 * use. The schedule and standings functions go straight from a Schedule to a string. A statistics
 * report takes two steps: PrepareStats checks the request, loads the team and opens the model, and
 * the two text functions then read from that model. The first step to fail ends the work, and its
 * error is handed back in the Result.
 */
#include "rinkwright/stats/report_text.h"

#include "rinkwright/editing/load_team.h"
#include "rinkwright/frame/records/team_layout.h"

#include <algorithm>
#include <memory>

namespace rinkwright {

std::string StandingsText(const Schedule& schedule) {
    const StandingsTable table = ComputeStandings(schedule);
    const auto order = RankTeams(table);
    std::string text;
    for (int d = 1; d <= kDivisions; ++d) {
        text += std::string(DivisionName(d)) + "\n";
        // The order covers the whole league, so picking out one division's teams keeps them ranked
        // without a second sort.
        for (int team : order) {
            if (table[team][standings_column::kDivision] == d) {
                text += StandingsLine(table, team) + "\n";
            }
        }
    }
    return text;
}

Result<std::string> ScheduleText(const Schedule& schedule, std::optional<int> game) {
    // The size is made an int before 1 is taken off, so an empty schedule gives -1 instead of
    // wrapping round to a huge index.
    const int last = static_cast<int>(schedule.games.size()) - 1;
    if (last < 0) {
        return Fail("The schedule holds no games");
    }
    // The stored current game is pulled into range, but a game the caller asks for is not. With 10
    // games a stored 10 becomes 9, while a request for 10 is refused.
    const int c0 = std::clamp(schedule.currentGame, 0, last);
    const int c = game.value_or(c0);
    if (c < 0 || c > last) {
        return Fail("There is no game " + std::to_string(c) + "; games are 0 to " +
                    std::to_string(last));
    }
    const DayView day = ShowDay(schedule, c, c0);
    std::string text = day.frameCaption + "\n" + day.date + "\n";
    for (std::size_t i = 0; i < day.games.size(); ++i) {
        text += day.games[i] + "\t" + day.results[i] + "\n";
    }
    return text;
}

// The match is exact, case included; nullopt lets the caller tell an unknown name from a view.
std::optional<StatsView> StatsViewOfName(std::string_view name) {
    if (name == "current") {
        return StatsView::CurrentRegular;
    }
    if (name == "playoff") {
        return StatsView::CurrentPlayoff;
    }
    if (name == "last") {
        return StatsView::PreviousRegular;
    }
    if (name == "lastplayoff") {
        return StatsView::PreviousPlayoff;
    }
    return std::nullopt;
}

Result<StatsModel> PrepareStats(const SetFiles& set, const StatsReportRequest& request) {
    if (request.team < 0 || request.team >= team_layout::kTeams) {
        // The 27 is written out in the message, so it has to change along with kTeams.
        return Fail("There is no team " + std::to_string(request.team) + "; teams are 0 to 27");
    }
    auto checkItem = [](std::string_view item, bool goalies) -> Status {
        if (item.empty()) {
            return Ok();
        }
        const SortItem* sort = FindSortItem(item);
        if (sort == nullptr || sort->goalies != goalies) {
            std::string message = "\"";
            message += item;
            message += "\" is not a sort item for ";
            message += goalies ? "goalies" : "players";
            return Fail(std::move(message));
        }
        return Ok();
    };
    // Both items are checked before the team is loaded, because the result of ChooseSort is not
    // looked at below. An item that belongs to the other table is refused as well.
    if (auto ok = checkItem(request.sortPlayers, false); !ok) {
        return ok.error();
    }
    if (auto ok = checkItem(request.sortGoalies, true); !ok) {
        return ok.error();
    }
    // A whole team's table is large; keep it off the stack.
    auto team = std::make_unique<LoadedTeam>();
    if (auto loaded = LoadTeam(set, request.team, *team); !loaded) {
        return loaded.error();
    }
    auto game = ReadCurrentGame(set, request.team);
    if (!game) {
        return game.error();
    }
    auto model = OpenStats(set, team->table, request.team, game->currentGame);
    if (!model) {
        return model.error();
    }
    if (request.view) {
        model->ChooseView(*request.view);
    }
    for (std::string_view item : {request.sortPlayers, request.sortGoalies}) {
        if (!item.empty()) {
            model->ChooseSort(item);
        }
    }
    return model;
}

std::string StatsReportBytes(const StatsModel& model) {
    // The window's Print_stats_Click saves these same bytes, so a change here alters its report
    // too.
    return model.PrintText() + "\r\n";
}

std::string StatsListsText(const StatsModel& model) {
    std::string text;
    for (const auto* lines :
         {&model.Screen().lists.skaterLines, &model.Screen().lists.goalieLines}) {
        for (const std::string& line : *lines) {
            text += line + "\n";
        }
    }
    return text;
}

} // namespace rinkwright
