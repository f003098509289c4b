#pragma once

#include "rinkwright/editing/player_display.h"
#include "rinkwright/editing/player_table.h"
#include "rinkwright/frame/toolkit/dialogs.h"

#include <optional>
#include <string>

// "E&dit stats": replacing last season's regular-season or play-off line of the shown
// player. Only the row in memory changes; "&Save team" writes it.

namespace rinkwright {

// The fields a statistics view shows: `count` consecutive fields from `first`.
struct StatsRun {
    int first = 0;
    int count = 0;
};

// Views 1..4 for a skater (9 fields) or a goalie (11 fields).
StatsRun StatsRunOf(int statsView, bool goalie);

// What the prompt offers: the run's values separated by commas, the last one signed and
// the others without their sign.
std::string StatsDefaultText(const PlayerRow& row, const StatsRun& run);

enum class StatsEditOutcome {
    Refused,    // views 3 and 4: the current season is not edited here
    Reset,      // cancelled or left empty: the whole run is 0
    Changed,    // every field of the run took its typed value
    Incomplete, // no comma or too few values: the fields before the failure changed
    OutOfRange, // a value the records cannot hold: nothing changed
};

// Applies a reply of the prompt (nothing for cancel) to the run of `statsView` (1 or 2)
// of `row` (any other view is refused with its message), with every message the command shows, and
// rebuilds the statistics panel where the command does.
StatsEditOutcome ApplyStatsReply(PlayerRow& row, int statsView,
                                 const std::optional<std::string>& reply, PlayerPanels& panels,
                                 ui::Dialogs& dialogs);

// The whole command on row state.currentRow in view state.statsView.
StatsEditOutcome EditStats(LoadedTeam& team, const DisplayState& state, PlayerPanels& panels,
                           ui::Dialogs& dialogs);

} // namespace rinkwright
