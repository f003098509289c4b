/*
 * Points the display state at a row and then shows that row; the state is set first because
 * ShowPlayer works from it.
 */
#include "rinkwright/editing/loaded_view.h"

namespace rinkwright {

void ShowLoadedTeam(LoadedView& view, int team, const CurrentGameInfo& game, ui::Dialogs& dialogs) {
    view.state.currentTeam = team;
    view.state.currentGame = game.currentGame;
    view.state.statsView = game.statsView;
    ClickLine(view, 1, dialogs);
}

bool ClickLine(LoadedView& view, int line, ui::Dialogs& dialogs) {
    constexpr int kSquadLines = SquadLines::size();
    if (line < 1 || line > kSquadLines + FarmSlots::size()) {
        return false;
    }
    if (line <= kSquadLines) {
        view.state.selectedSquadLine = line;
        view.state.currentRow = view.team.squad[line];
    } else {
        // Farm entries are numbered on from the squad lines: 29 - 28 is farm entry 1.
        view.state.currentRow = view.team.farm[line - kSquadLines];
    }
    ShowPlayer(view.team, view.state, view.panels, dialogs);
    return true;
}

} // namespace rinkwright
