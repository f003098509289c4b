/*
 * Works out what one day of the schedule shows and where a scroll step lands. ShowDay gathers the
 * games that share a date with game c, and MoveThroughDays turns a scroll change into an index
 * that ShowDay can take as its next c. Steps compare dates through SeasonDateKey, which puts
 * January after December.
 */
#include "rinkwright/stats/schedule_days.h"

#include "rinkwright/stats/standings.h"

#include <algorithm>

namespace rinkwright {
namespace {

// Built by appending: GCC 12 warns falsely about a literal + std::string here at -O3.
std::string Number(int value) {
    // A number that is not negative keeps a blank where the sign would stand: 4 gives " 4" and -4
    // gives "-4".
    std::string text = value >= 0 ? " " : "";
    text += std::to_string(value);
    return text;
}

std::string TeamName(int index) {
    // The schedule counts teams from 0 and the names from 1, so index 0 is Anaheim.
    const std::string_view name = StandingsDisplayName(index + 1);
    // A team outside the league still gets a line, so that the day's games line up with
    // their results.
    return name.empty() ? "team " + std::to_string(index) : std::string(name);
}

bool SameDate(const ScheduledGame& a, const ScheduledGame& b) {
    // The year can be left out because SeasonYear derives it from the month alone.
    return a.month == b.month && a.day == b.day;
}

} // namespace

int SeasonYear(int month) {
    return month < 7 ? 1996 : 1995;
}

int SeasonDateKey(const ScheduledGame& game) {
    // 31 December gives 19951231 and 1 January gives 19960101, so plain integer comparison follows
    // the season.
    return SeasonYear(game.month) * 10000 + game.month * 100 + game.day;
}

DayView ShowDay(const Schedule& schedule, int c, int c0) {
    DayView view;
    const auto& games = schedule.games;
    const ScheduledGame& day = games.at(static_cast<std::size_t>(c));
    const ScheduledGame& current = games.at(static_cast<std::size_t>(c0));
    view.date = std::string(MonthName(day.month)) + Number(day.day) + ".";
    for (std::size_t i = 0; i < games.size(); ++i) {
        const ScheduledGame& g = games[i];
        if (!SameDate(g, day)) {
            continue;
        }
        std::string game = TeamName(g.visitor) + " at " + TeamName(g.home);
        std::string result;
        if (g.homeGoals != schedule_layout::kNotPlayed &&
            g.visitorGoals != schedule_layout::kNotPlayed) {
            result = Number(g.visitorGoals) + " -" + Number(g.homeGoals);
        }
        const int index = static_cast<int>(i);
        // Every game of the day sets the caption again, so the last one decides, and later tests
        // outrank earlier ones. The current game's day reads "Latest Results", but "Upcoming
        // Games" if its last game has no result.
        if (index > c0) {
            view.frameCaption = kUpcomingGames;
        } else if (index < c0) {
            view.frameCaption = kPreviousGames;
        }
        if (SameDate(g, current)) {
            view.frameCaption = kLatestResults;
        }
        if (result.empty()) {
            view.frameCaption = kUpcomingGames;
        }
        // The labels are extended first, because the moves below give the strings away.
        view.gamesLabel += "\r\n" + game;
        view.resultsLabel += "\r\n" + result;
        view.games.push_back(std::move(game));
        view.results.push_back(std::move(result));
    }
    return view;
}

int MoveThroughDays(const Schedule& schedule, int c, int newValue) {
    const int last = static_cast<int>(schedule.games.size()) - 1;
    if (last < 0) {
        return 0;
    }
    c = std::clamp(c, 0, last);
    auto key = [&](int i) { return SeasonDateKey(schedule.games[static_cast<std::size_t>(i)]); };
    const int start = key(c);
    // With games 0 to 2 on one day and 3 to 5 on the next, a step from 1 to 2 runs on to 3, and a
    // step from 4 to 3 runs back to 2. The test for the first or last game ends the loop when
    // there is no further day.
    if (newValue == c + 1) {
        do {
            c = std::min(c + 1, last);
        } while (!(key(c) > start || c == last));
        return c;
    }
    if (newValue == c - 1) {
        do {
            c = std::max(c - 1, 0);
        } while (!(key(c) < start || c == 0));
        return c;
    }
    return std::clamp(newValue, 0, last);
}

} // namespace rinkwright
