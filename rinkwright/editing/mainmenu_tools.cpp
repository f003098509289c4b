// What MAINMENU offers the tools of the subsystems above beyond opening their windows: a
// change of the loaded team shown as the window's own edits are, the save, and a reload.

#include "rinkwright/editing/mainmenu.h"

namespace rinkwright::ui {

void MAINMENU::ChangeTeam(const std::function<TeamChange(LoadedTeam&)>& change) {
    const TeamChange changed = change(team_);
    if (changed.farmSlot >= 1 && changed.farmSlot <= FarmSlots::size()) {
        RefreshOwnLists();
        Ctl("Combo3").listIndex = changed.farmSlot - 1;
        Combo3_Click();
    } else if (changed.squadLine >= 1 && changed.squadLine <= SquadLines::size()) {
        RefreshOwnLists();
        Ctl("List1").listIndex = changed.squadLine - 1;
        List1_Click();
    } else {
        RefreshOwnLists(Selections::Keep);
        ShowCurrentPlayer();
    }
}

bool MAINMENU::SaveTeam() {
    return MainMenuFile(*this).Save_A_Click();
}

void MAINMENU::ReloadTeam(int team) {
    if (!SetLoaded() || team < 0 || team >= static_cast<int>(Ctl("Combo1").items.size())) {
        return;
    }
    Ctl("Combo1").listIndex = team;
    Combo1_Click();
}

} // namespace rinkwright::ui
