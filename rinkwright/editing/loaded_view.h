#pragma once

#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/player_display.h"
#include "rinkwright/editing/player_table.h"
#include "rinkwright/frame/toolkit/dialogs.h"

// The main window's hold on a loaded team without the window: what it shows right after
// the load and after a click on one of its own lists. The command-line tools work on this
// so that they write what the window would, display corrections included.

namespace rinkwright {

struct LoadedView {
    LoadedTeam team;
    DisplayState state;
    PlayerPanels panels;
};

// Team `team` has just been loaded into view.team: the game count and view are taken
// from `game`, and squad line 1 is selected and shown.
void ShowLoadedTeam(LoadedView& view, int team, const CurrentGameInfo& game, ui::Dialogs& dialogs);

// A click on line `line`, numbered as the command-line tools number them: 1..28 the
// squad lines, 29..92 the farm entries 1..64. The squad list keeps its selection when a
// farm entry is picked. False, and nothing shown, for any other number.
bool ClickLine(LoadedView& view, int line, ui::Dialogs& dialogs);

} // namespace rinkwright
