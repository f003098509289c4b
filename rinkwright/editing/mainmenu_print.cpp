// MAINMENU's "E&dit stats" and "&Print" items. The statistics edit goes through the same
// round trip as every other change to the shown player; the card and the sheet are
// written from the team as the window holds it, unsaved edits included.

#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/editing/print_player.h"
#include "rinkwright/editing/print_roster.h"
#include "rinkwright/editing/stats_edit.h"

namespace rinkwright::ui {

namespace {

constexpr const char* kNoSet = "Open a database first.";

} // namespace

void MainMenuPrint::Edit_Stats_Click() {
    if (!w_.SetLoaded()) {
        w_.services_.dialogs.Message(kNoSet, "Edit stats", MessageStyle::OkStop);
        return;
    }
    w_.ShowAfter([this](DisplayState& display) {
        EditStats(w_.team_, display, w_.panels_, w_.services_.dialogs);
        return false;
    });
}

void MainMenuPrint::Print_player_Click() {
    // Without a set the shown row is the empty scratch row, which prints nothing.
    PrintPlayer(w_.team_.table[w_.state_.CurrentRow], w_.services_.files, w_.services_.dialogs,
                w_.set_.Files());
}

void MainMenuPrint::Print_roster_Click() {
    if (!w_.SetLoaded()) {
        // A sheet of no team would still carry a team's heading.
        w_.services_.dialogs.Message(kNoSet, "Print Roster", MessageStyle::OkStop);
        return;
    }
    PrintRoster(w_.team_, w_.state_.CurrentTeam, w_.services_.files, w_.services_.dialogs,
                w_.set_.Files());
}

} // namespace rinkwright::ui
