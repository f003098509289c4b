/*
 * Lets the user retype one run of a player's statistics as a line of numbers with commas between
 * them. EditStats offers the present values in a prompt, and ApplyStatsReply cuts the reply into
 * pieces, checks their ranges and stores them in the row. StatsRunOf ties the two together by
 * telling which fields a view covers, so the order of the offered text matches the order in which
 * the reply is stored. Changes go to the row in memory and no file is written here.
 */
#include "rinkwright/editing/stats_edit.h"

#include "rinkwright/editing/text_fit.h"
#include "rinkwright/frame/records/statistics_layout.h"

#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace rinkwright {
namespace {

constexpr std::string_view kPrompt =
    "Please enter the new stats (put commas between each set of numbers), or press <cancel> "
    "to reset the stats:";

constexpr std::array<std::string_view, 9> kSkaterColumns = {"GP", "G",  "A", "P",  "PP",
                                                            "SH", "PM", "S", "+/-"};
constexpr std::array<std::string_view, 11> kGoalieColumns = {"GP",  "W",  "L",   "T",  "SO", "EN",
                                                             "MIN", "GA", "GAA", "SA", "S%"};

// What the records can hold. A value whose high byte is 255 reads back as negative in
// the files that carry signed values, so the ordinary ones stop below 65280.
constexpr long long kLargestValue = 65279;

int& F(PlayerRow& row, int f) {
    return row.fields[static_cast<std::size_t>(f)];
}
int F(const PlayerRow& row, int f) {
    return row.fields[static_cast<std::size_t>(f)];
}

// The skater's plus/minus is the last of his run in both editable views.
bool IsPlusMinusColumn(bool goalie, int column, const StatsRun& run) {
    // With the nine skater columns this is column 8. A goalie's last column is an ordinary value.
    return !goalie && column == run.count - 1;
}

std::string_view ColumnName(bool goalie, int column) {
    const auto i = static_cast<std::size_t>(column);
    // at() throws on a column outside the table, so a run must not be longer than its list of
    // names.
    return goalie ? kGoalieColumns.at(i) : kSkaterColumns.at(i);
}

// The reply cut at its commas from the left, at most `count` pieces; the last piece takes
// the rest of the line, later commas included.
std::vector<std::string_view> Pieces(std::string_view reply, int count) {
    // The pieces are views into `reply`, which must outlive them. With a count of 2, "1,2,3" gives
    // "1" and "2,3"; with a larger count, "5," gives "5" and an empty piece.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (static_cast<int>(pieces.size()) < count) {
        const std::size_t comma = reply.find(',', start);
        if (comma == std::string_view::npos || static_cast<int>(pieces.size()) == count - 1) {
            pieces.push_back(reply.substr(start));
            break;
        }
        pieces.push_back(reply.substr(start, comma - start));
        start = comma + 1;
    }
    return pieces;
}

void InvalidSet(ui::Dialogs& dialogs) {
    dialogs.Message("You did not enter a valid set of stats. You should load this team again "
                    "to undo possible errors.",
                    "Invalid set of stats", ui::MessageStyle::OkStop);
}

bool Editable(int statsView, ui::Dialogs& dialogs) {
    if (statsView == 1 || statsView == 2) {
        return true;
    }
    dialogs.Message("You can't edit the current season stats", "Error", ui::MessageStyle::OkStop);
    return false;
}

} // namespace

// Views 1 and 2 are two runs laid end to end from kFirstCareer, and 3 and 4 likewise from
// kFirstSeason. With nine values to a run, view 2 starts at kFirstCareer + 9. Any other number
// falls back to view 1's run.
StatsRun StatsRunOf(int statsView, bool goalie) {
    const int count = static_cast<int>(goalie ? statistics_layout::kGoalieSetValues
                                              : statistics_layout::kSkaterSetValues);
    switch (statsView) {
    case 2:
        return {field::kFirstCareer + count, count};
    case 3:
        return {field::kFirstSeason, count};
    case 4:
        return {field::kFirstSeason + count, count};
    default:
        return {field::kFirstCareer, count};
    }
}

std::string StatsDefaultText(const PlayerRow& row, const StatsRun& run) {
    std::string text;
    for (int i = 0; i < run.count; ++i) {
        const int value = F(row, run.first + i);
        if (i > 0) {
            text += ",";
        }
        // The last value keeps its sign because for a skater it is the plus/minus. The others lose
        // theirs, since ApplyStatsReply refuses a negative there: -5, 3, -2 as a whole run is
        // offered as "5,3,-2".
        const bool last = i == run.count - 1;
        text += std::to_string(last ? value : std::abs(value));
    }
    return text;
}

StatsEditOutcome ApplyStatsReply(PlayerRow& row, int statsView,
                                 const std::optional<std::string>& reply, PlayerPanels& panels,
                                 ui::Dialogs& dialogs) {
    if (!Editable(statsView, dialogs)) {
        return StatsEditOutcome::Refused;
    }
    const bool goalie = row.IsGoalie();
    const StatsRun run = StatsRunOf(statsView, goalie);
    // Cancel and an empty reply both set the run to zero, as the prompt announces; neither leaves
    // the old values standing.
    if (!reply || reply->empty()) {
        for (int i = 0; i < run.count; ++i) {
            F(row, run.first + i) = 0;
        }
        ShowStatistics(row, statsView, panels, dialogs);
        return StatsEditOutcome::Reset;
    }
    // A reply without a comma is turned down before anything is stored, so the row keeps its
    // values.
    if (reply->find(',') == std::string::npos) {
        InvalidSet(dialogs);
        return StatsEditOutcome::Incomplete;
    }

    const std::vector<std::string_view> pieces = Pieces(*reply, run.count);
    // Collected first and stored after the last check, so one bad value leaves the whole row
    // unchanged: in "10,70000" the 70000 is above 65279, and the 10 is not stored either.
    std::vector<int> values;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const int column = static_cast<int>(i);
        const long long v = LeadingNumber(pieces[i]);
        const bool plusMinus = IsPlusMinusColumn(goalie, column, run);
        const long long lowest = plusMinus ? statistics_layout::kPlusMinusLowest : 0;
        const long long highest = plusMinus ? statistics_layout::kPlusMinusHighest : kLargestValue;
        if (v < lowest || v > highest) {
            // Stored as typed it would come back from the files as another number.
            dialogs.Message("The " + std::string(ColumnName(goalie, column)) + " value " +
                                std::to_string(v) + " cannot be stored: it must be " +
                                std::to_string(lowest) + " to " + std::to_string(highest) +
                                ". The stats were not changed.",
                            "Invalid set of stats", ui::MessageStyle::OkStop);
            return StatsEditOutcome::OutOfRange;
        }
        values.push_back(static_cast<int>(v));
    }
    // A short reply is stored as far as it goes. With nine values in the run, "12,7" replaces the
    // first two, keeps the other seven and ends as Incomplete without redrawing the panels.
    for (std::size_t i = 0; i < values.size(); ++i) {
        F(row, run.first + static_cast<int>(i)) = values[i];
    }
    if (static_cast<int>(values.size()) < run.count) {
        // The typed values stay in memory only; reloading the team discards them.
        InvalidSet(dialogs);
        return StatsEditOutcome::Incomplete;
    }
    ShowStatistics(row, statsView, panels, dialogs);
    return StatsEditOutcome::Changed;
}

StatsEditOutcome EditStats(LoadedTeam& team, const DisplayState& state, PlayerPanels& panels,
                           ui::Dialogs& dialogs) {
    // Asked before the prompt so that the user does not type values for a view that cannot be
    // edited. ApplyStatsReply asks again for callers that come to it directly.
    if (!Editable(state.statsView, dialogs)) {
        return StatsEditOutcome::Refused;
    }
    // A reference into the team's table, so the reply changes the loaded team itself.
    PlayerRow& row = team.table[state.currentRow];
    const StatsRun run = StatsRunOf(state.statsView, row.IsGoalie());
    const auto reply = dialogs.Prompt(
        std::string(kPrompt), state.statsView == 1 ? "New Season Stats" : "New Playoff Stats",
        StatsDefaultText(row, run));
    return ApplyStatsReply(row, state.statsView, reply, panels, dialogs);
}

} // namespace rinkwright
