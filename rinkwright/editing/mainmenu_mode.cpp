// MAINMENU's two modes: the editor, with the player panels, and the trade view, with the
// partner team's lists. Switching rebuilds the own team's lists for the mode.

#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/editing/mainmenu_shared.h"
#include "rinkwright/editing/mainmenu_transactions.h"
#include "rinkwright/editing/transactions.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace rinkwright::ui {

namespace {

constexpr const char* PanelFrames[] = {"Frame3D2", "Frame3D3", "Frame3D4"};
// Menu items trade mode hides: no window can be opened and no file command given there.
constexpr const char* EditorOnlyItems[] = {
    "File",          "View",         "Control",          "Auto",
    "About",         "Option_print", "Sort_by_position", "Edit_Stats",
    "Send_to_farm",  "Promote",      "All_Star",         "Add_Player",
    "Delete_Player", "Calc_Injury",  "Reset_Injury"};

} // namespace

void MainMenuMode::Combo2_Click() {
    MainMenuTransactions(w_).Combo2_Click();
}

void MainMenuMode::ShowTradeView(bool trade) {
    for (const char* name : TradeControls) {
        w_.Ctl(name).visible = trade;
    }
    for (const char* name : PanelFrames) {
        w_.Ctl(name).visible = !trade;
    }
    for (const char* name : EditorOnlyItems) {
        w_.Item(name).visible = !trade;
    }
    w_.Item("Option_Trade").checked = trade;
    w_.Item("Option_Editor").checked = !trade;
    w_.Item("Confirm_Trade").visible = trade;
}

void MainMenuMode::Option_Trade_Click() {
    Control& own = w_.Ctl("Combo1");
    std::vector<std::string> allStars;
    while (own.items.size() > LeagueTeams) {
        allStars.insert(allStars.begin(), own.items.back());
        own.RemoveItem(static_cast<int>(own.items.size()) - 1);
    }
    Control& notice = w_.Ctl("Frame3D5");
    const bool noticeShown = notice.visible;
    notice.visible = false;
    w_.state_.EditorMode = false;
    // The reload of the own team in trade mode reads this partner with it.
    const int previousPartner = w_.state_.PartnerTeam;
    w_.state_.PartnerTeam = NextPartner(std::max(own.listIndex, 0));
    if (!w_.Combo1_Click()) {
        // The own team could not be read again: the window stays in editor mode with the
        // team it holds, as if the switch had not been asked for.
        for (std::string& name : allStars) {
            own.AddItem(std::move(name));
        }
        own.listIndex = w_.loadedTeam_.value_or(-1);
        notice.visible = noticeShown;
        w_.state_.PartnerTeam = previousPartner;
        w_.state_.EditorMode = true;
        return;
    }

    w_.state_.ActiveSide = Side::Partner;
    w_.Ctl("Label42").caption = TradeCaption(w_.state_.CurrentTeam);
    w_.Ctl("Label43").caption = TradeCaption(w_.state_.PartnerTeam);
    ShowTradeView(true);
}

void MainMenuMode::Option_Editor_Click() {
    if (w_.state_.EditorMode) {
        w_.state_.CurrentTeam = std::max(w_.Ctl("Combo1").listIndex, 0);
        w_.ApplyAllStarAdjustments();
        w_.SelectSquadLine1();
        return;
    }
    Control& own = w_.Ctl("Combo1");
    const bool addAllStars = own.items.size() == LeagueTeams;
    if (addAllStars) {
        own.AddItem(std::string(TeamNameTable::DisplayName(27)));
        own.AddItem(std::string(TeamNameTable::DisplayName(28)));
    }
    own.listIndex = own.items.empty() ? -1 : w_.state_.CurrentTeam;
    // Reloading drops every pending move; the partner is not read again on the way out.
    if (w_.SetLoaded() && !w_.LoadTeamInto(std::max(own.listIndex, 0))) {
        // When that fails the table may still hold the moves, so the window stays in
        // trade mode, where nothing writes the team.
        if (addAllStars) {
            own.RemoveItem(static_cast<int>(own.items.size()) - 1);
            own.RemoveItem(static_cast<int>(own.items.size()) - 1);
        }
        return;
    }
    w_.state_.ActiveSide = Side::Own;
    ShowTradeView(false);
    w_.state_.EditorMode = true;
    // The reload renumbers the rows: the player shown before trade mode (perhaps traded
    // away, perhaps with edits the reload dropped) is no longer the current row, and the
    // next edit would change a player nobody sees. The team is shown as a load shows it.
    w_.SelectSquadLine1();
}

} // namespace rinkwright::ui
