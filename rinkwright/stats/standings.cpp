/*
 * Counts a league table from the played games, ranks it and lays it out as fixed-width text.
 * ComputeStandings builds a fresh table, RankTeams derives an order from it, and DivisionLabels
 * needs both and has StandingsLine write each row. The schedule counts teams from 0 and the table
 * from 1, and ComputeStandings makes that step. No state is kept between calls.
 */
#include "rinkwright/stats/standings.h"

#include <algorithm>
#include <numeric>

namespace rinkwright {
namespace {

// Built by appending: GCC 12 warns falsely about a literal + std::string here at -O3.
std::string Number(int value) {
    // The blank in front counts towards the widths in StandingsLine, so a column of 3 holds two
    // digits.
    std::string text = value >= 0 ? " " : "";
    text += std::to_string(value);
    return text;
}

std::string RightAligned(std::string text, std::size_t width) {
    // Text that is already too wide is left whole: the rest of the line shifts, but no digit is
    // lost.
    if (text.size() < width) {
        text.insert(0, width - text.size(), ' ');
    }
    return text;
}

std::string LeftAligned(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

std::string Record(int wins, int losses, int ties) {
    return std::to_string(wins) + "-" + std::to_string(losses) + "-" + std::to_string(ties);
}

// Indexed by team number, with a 0 in front for the unused row. The order must match
// kStandingsTeamNames: entry 2 is Boston, in division 1.
constexpr std::array<int, kStandingsTeams + 1> kDivisionOf = {
    0, 4, 1, 1, 4, 3, 3, 3, 4, 2, 1, // 1..10
    4, 1, 2, 2, 2, 1, 2, 1, 4, 3,    // 11..20
    4, 2, 3, 4, 2, 3,                // 21..26
};

} // namespace

const std::array<std::string_view, kStandingsTeams> kStandingsTeamNames = {
    "ANA Anaheim",     "BOS Boston",       "BUF Buffalo",    "CGY Calgary",      "CHI Chicago",
    "DAL Dallas",      "DET Detroit",      "EDM Edmonton",   "FLA Florida",      "HAR Hartford",
    "LA  Los Angeles", "MON Montreal",     "NJ  New Jersey", "NYI NY Islanders", "NYR NY Rangers",
    "OTT Ottawa",      "PHI Philadelphia", "PIT Pittsburgh", "COL Colorado",     "STL St.Louis",
    "SJ  San Jose",    "TB  Tampa Bay",    "TOR Toronto",    "VAN Vancouver",    "WAS Washington",
    "WIN Winnipeg"};

std::string_view StandingsDisplayName(int teamNumber) {
    if (teamNumber < 1 || teamNumber > kStandingsTeams) {
        return {};
    }
    // The cut at 4 relies on the padding of the short abbreviations: "LA  Los Angeles" needs both
    // blanks to give "Los Angeles".
    return kStandingsTeamNames[static_cast<std::size_t>(teamNumber - 1)].substr(4);
}

std::string_view MonthName(int month) {
    static constexpr std::array<std::string_view, 12> kMonths = {
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    // With an empty name ShowDay still produces a date for an impossible month, just the day, such
    // as " 7.".
    if (month < 1 || month > 12) {
        return {};
    }
    return kMonths[static_cast<std::size_t>(month - 1)];
}

int DivisionOf(int teamNumber) {
    if (teamNumber < 1 || teamNumber > kStandingsTeams) {
        // 0 equals none of the divisions 1 to 4, so such a team would appear under no heading.
        return 0;
    }
    return kDivisionOf[static_cast<std::size_t>(teamNumber)];
}

std::string_view DivisionName(int division) {
    static constexpr std::array<std::string_view, kDivisions> kNames = {
        "Northeast Division", "Atlantic Division", "Central Division", "Pacific Division"};
    if (division < 1 || division > kDivisions) {
        return {};
    }
    return kNames[static_cast<std::size_t>(division - 1)];
}

StandingsTable ComputeStandings(const Schedule& schedule) {
    using namespace standings_column;
    StandingsTable s;
    for (const ScheduledGame& g : schedule.games) {
        // A game is dropped whole even if only one of its teams is outside the league, so wins and
        // losses stay equal in number across the table.
        if (!g.Played() || g.home >= kStandingsTeams || g.visitor >= kStandingsTeams) {
            continue;
        }
        StandingsRow& h = s[g.home + 1];
        StandingsRow& a = s[g.visitor + 1];
        const int x = g.homeGoals;
        const int y = g.visitorGoals;
        h[kGames] += 1;
        a[kGames] += 1;
        // A 4 to 2 home win gives the home row a win, a home win and 2 points, and the visitor a
        // loss and an away loss. A 3 to 3 tie gives each side 1 point.
        if (x > y) {
            h[kWins] += 1;
            h[kPoints] += 2;
            h[kHomeWins] += 1;
            a[kLosses] += 1;
            a[kAwayLosses] += 1;
        } else if (x == y) {
            h[kTies] += 1;
            h[kPoints] += 1;
            h[kHomeTies] += 1;
            a[kTies] += 1;
            a[kPoints] += 1;
            a[kAwayTies] += 1;
        } else {
            h[kLosses] += 1;
            h[kHomeLosses] += 1;
            a[kWins] += 1;
            a[kPoints] += 2;
            a[kAwayWins] += 1;
        }
        h[kGoalsFor] += x;
        h[kGoalsAgainst] += y;
        a[kGoalsFor] += y;
        a[kGoalsAgainst] += x;
    }
    // Done for all teams, not just those that have played, because the division lists pick their
    // teams by this column and would otherwise miss a team without a game.
    for (int t = 1; t <= kStandingsTeams; ++t) {
        s[t][kDivision] = DivisionOf(t);
    }
    return s;
}

std::array<int, kStandingsTeams> RankTeams(const StandingsTable& table) {
    using namespace standings_column;
    std::array<int, kStandingsTeams> order{};
    std::iota(order.begin(), order.end(), 1);
    // Of two teams with 90 points, 40 wins go before 38 whatever the goals. Teams level on all
    // three compare as equal, and the stable sort then leaves them in the number order that iota
    // set up.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const StandingsRow& x = table[a];
        const StandingsRow& y = table[b];
        if (x[kPoints] != y[kPoints]) {
            return x[kPoints] > y[kPoints];
        }
        if (x[kWins] != y[kWins]) {
            return x[kWins] > y[kWins];
        }
        return x[kGoalsFor] > y[kGoalsFor];
    });
    return order;
}

std::string StandingsLine(const StandingsTable& table, int teamNumber) {
    using namespace standings_column;
    const StandingsRow& r = table[teamNumber];
    // The widths here must agree with kStandingsColumnHeader. The longest names, such as
    // "Philadelphia", fill all 12 places, and only the blank in front of the games played keeps
    // the two apart.
    std::string line = LeftAligned(std::string(StandingsDisplayName(teamNumber)), 12);
    for (int c : {kGames, kWins, kLosses, kTies}) {
        line += RightAligned(Number(r[static_cast<std::size_t>(c)]), 3);
    }
    line += RightAligned(Number(r[kGoalsFor]), 4);
    // The second number brings its own blank, so 250 and 240 read " 250 - 240".
    line += " -";
    line += LeftAligned(Number(r[kGoalsAgainst]), 4);
    line += RightAligned(Number(r[kPoints]), 4);
    line += "  ";
    // Padding the home record to 9 starts the away record in the same place on each line:
    // "25-10-6" gets two blanks.
    line += LeftAligned(Record(r[kHomeWins], r[kHomeLosses], r[kHomeTies]), 9);
    line += Record(r[kAwayWins], r[kAwayLosses], r[kAwayTies]);
    return line;
}

std::array<std::string, kDivisions> DivisionLabels(const StandingsTable& table,
                                                   const std::array<int, kStandingsTeams>& order) {
    std::array<std::string, kDivisions> labels;
    for (int d = 1; d <= kDivisions; ++d) {
        for (int team : order) {
            if (table[team][standings_column::kDivision] == d) {
                // Divisions count from 1 and labels from 0, so the Northeast teams go into
                // labels[0].
                labels[static_cast<std::size_t>(d - 1)] += "\r\n" + StandingsLine(table, team);
            }
        }
    }
    return labels;
}

} // namespace rinkwright
