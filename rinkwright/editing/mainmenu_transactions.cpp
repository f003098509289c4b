// MAINMENU's Transactions menu and its trade view. The moves, the trade and its
// confirmation, all-stars and new players live in the editing core; this file hands them
// the window's state and rebuilds the lists they changed.

#include "rinkwright/editing/mainmenu_transactions.h"

#include "rinkwright/editing/allstar.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/editing/mainmenu_shared.h"
#include "rinkwright/editing/new_player.h"
#include "rinkwright/editing/transactions.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace rinkwright::ui {

namespace {

// Turns a control's zero-based listIndex into the one-based number that squad lines, farm slots
// and outgoing entries use: index 4 gives 5. With nothing selected the result is 0, which callers
// pass on or test for as "no entry".
int Selected(const Control& list) {
    return list.listIndex >= 0 ? list.listIndex + 1 : 0;
}

} // namespace

// True means the name was recognised, not that anything ran: without a loaded set a known item is
// consumed and does nothing, so the handlers can count on a set being there.
bool MainMenuTransactions::RouteMenu(const std::string& item) {
    using Handler = void (MainMenuTransactions::*)();
    static const std::pair<const char*, Handler> items[] = {
        {"Send_to_farm", &MainMenuTransactions::Send_to_farm_Click},
        {"Promote", &MainMenuTransactions::Promote_Click},
        {"Delete_Player", &MainMenuTransactions::Delete_Player_Click},
        {"All_Star", &MainMenuTransactions::All_Star_Click},
        {"Add_Player", &MainMenuTransactions::Add_Player_Click},
        {"Confirm_Trade", &MainMenuTransactions::Confirm_Trade_Click},
    };
    for (const auto& [name, handler] : items) {
        if (item == name) {
            if (w_.SetLoaded()) {
                (this->*handler)();
            }
            return true;
        }
    }
    return false;
}

// Only the lists that exist for trading are in the table. List1, Combo3 and Combo2 have handlers
// here too, but for those names this returns false.
bool MainMenuTransactions::RouteClick(const std::string& source) {
    using Handler = void (MainMenuTransactions::*)();
    static const std::pair<const char*, Handler> clicks[] = {
        {"List2", &MainMenuTransactions::List2_Click},
        {"Combo4", &MainMenuTransactions::Combo4_Click},
        {"List3", &MainMenuTransactions::List3_Click},
        {"List4", &MainMenuTransactions::List4_Click},
    };
    for (const auto& [name, handler] : clicks) {
        if (source == name) {
            // In editor mode a click on a trade list is swallowed: it still counts as handled, but
            // no move is made.
            if (!w_.state_.EditorMode && w_.SetLoaded()) {
                (this->*handler)();
            }
            return true;
        }
    }
    return false;
}

// Selects a one-based squad line and then runs the window's List1_Click, not the method of that
// name in this class, which moves a player to the outgoing list.
void MainMenuTransactions::SelectSquadLine(int line) {
    w_.Ctl("List1").listIndex = line - 1;
    w_.List1_Click();
}

void MainMenuTransactions::SelectFarmEntry(int slot) {
    w_.Ctl("Combo3").listIndex = slot - 1;
    w_.Combo3_Click();
}

void MainMenuTransactions::Send_to_farm_Click() {
    const Relegation moved = SendToFarm(w_.team_, Selected(w_.Ctl("List1")), w_.services_.dialogs);
    if (moved.kind != Relegation::Moved) {
        return;
    }
    // The rebuild comes before the selection, so the index set next refers to the entries as they
    // stand after the move.
    w_.RefreshOwnLists();
    SelectFarmEntry(moved.farmSlot);
}

void MainMenuTransactions::Promote_Click() {
    const Promotion moved = Promote(w_.team_, Selected(w_.Ctl("Combo3")), w_.services_.dialogs);
    if (moved.kind != Promotion::Moved) {
        return;
    }
    w_.RefreshOwnLists();
    SelectSquadLine(moved.squadLine);
}

void MainMenuTransactions::Delete_Player_Click() {
    // The active list decides both which control is read and how the entry number is understood;
    // the two must agree, or the number would point at a player of the other list.
    const bool farm = w_.state_.ActiveList == OwnList::Farm;
    const int entry = Selected(w_.Ctl(farm ? "Combo3" : "List1"));
    if (!DeletePlayer(w_.team_, farm, entry, w_.services_.dialogs)) {
        return;
    }
    w_.RefreshOwnLists();
    w_.SelectSquadLine1();
}

void MainMenuTransactions::All_Star_Click() {
    // Team indexes run from 0, so 25 is the last league team; from 26 on the item quietly does
    // nothing.
    if (w_.state_.CurrentTeam > LastLeagueTeam || !w_.TeamToWrite("Name as All-Star")) {
        return;
    }
    const SetFiles* set = w_.set_.Files();
    const bool farm = w_.state_.ActiveList == OwnList::Farm;
    const int entry = Selected(w_.Ctl(farm ? "Combo3" : "List1"));
    // The entry number is not a table row: the farm or squad array translates it. With nothing
    // selected the row stays the scratch row, and that is what NameAsAllStar receives.
    int row = kScratchRow;
    if (farm && entry >= 1) {
        row = w_.team_.farm[entry];
    } else if (!farm && entry >= 1) {
        row = w_.team_.squad[entry];
    }
    (void)NameAsAllStar(*set, w_.state_.CurrentTeam, w_.team_.table[row], w_.team_.keyFreePointer,
                        w_.services_.dialogs);
}

void MainMenuTransactions::Add_Player_Click() {
    if (w_.state_.CurrentTeam > LastLeagueTeam) {
        return;
    }
    const std::optional<int> team = w_.TeamToWrite("Add current player");
    if (!team) {
        return;
    }
    auto files = ViewTeamFiles(*w_.set_.Files());
    if (!files) {
        w_.services_.dialogs.Message("The database could not be read: " + files.error().message +
                                         ".",
                                     "Add current player", MessageStyle::OkStop);
        return;
    }
    NewPlayer added;
    // The result leaves the callback through the captured `added`, so the code below depends on
    // ShowAfter having run the callback before it returns.
    w_.ShowAfter([&](DisplayState& display) {
        added = AddNewPlayer(w_.team_, *team, display, w_.panels_, *files, w_.services_.dialogs);
        return false;
    });
    if (added.kind != NewPlayer::Added) {
        return;
    }
    w_.RefreshOwnLists();
    // A new player goes into a farm slot even when a squad line was selected before, so the farm
    // entry is what gets shown.
    SelectFarmEntry(added.farmSlot);
}

// --- Trade mode --------------------------------------------------------------------------

void MainMenuTransactions::LoadPartnerTeam(int team) {
    w_.state_.PartnerTeam = team;
    // The own team is no partner of its own: the list offers every other league team.
    Control& partner = w_.Ctl("Combo2");
    const Control& own = w_.Ctl("Combo1");
    // Positions in Combo2 are positions in this vector, not team numbers. Were the choices 0, 1
    // and 3, team 3 would stand at index 2. Combo2_Click asks for the same choices to translate
    // back.
    const std::vector<int> choices = PartnerChoices(w_.state_.CurrentTeam);
    partner.Clear();
    for (int t : choices) {
        // A team without a name in Combo1 still gets a blank entry; skipping it would shift every
        // later position against the choices.
        partner.AddItem(static_cast<std::size_t>(t) < own.items.size()
                            ? own.items[static_cast<std::size_t>(t)]
                            : std::string());
    }
    const auto at = std::find(choices.begin(), choices.end(), team);
    // A team that is not among the choices leaves the combo with no selection.
    partner.listIndex = at == choices.end() ? -1 : static_cast<int>(at - choices.begin());

    if (const SetFiles* set = w_.set_.Files()) {
        if (Status st = LoadPartner(*set, team, w_.partner_); !st) {
            // A failed read is reported but does not end the method: the lists and the caption are
            // still brought up to date below.
            w_.services_.dialogs.Message(st.error().message, "Error", MessageStyle::OkStop);
        }
    }
    RefreshPartnerLists();
    w_.Ctl("Label43").caption = TradeCaption(team);
}

void MainMenuTransactions::RefreshPartnerLists() {
    const PartnerSide& partner = w_.partner_;
    Control& squad = w_.Ctl("List2");
    Control& farm = w_.Ctl("Combo4");
    Control& outgoing = w_.Ctl("List4");
    squad.Clear();
    farm.Clear();
    outgoing.Clear();
    // Checked only after the clearing, so a partner that is not loaded leaves three empty lists,
    // not the previous team's players.
    if (!partner.loaded) {
        return;
    }
    // Each line gets an entry, in order, so that Selected on List2 gives back the squad line
    // number; the farm loop does the same for Combo4.
    for (int line = 1; line <= SquadLines::size(); ++line) {
        squad.AddItem(PartnerEntryText(partner, partner.PartnerSquadLines[line]).bytes());
    }
    for (int slot = 1; slot <= FarmSlots::size(); ++slot) {
        farm.AddItem(PartnerEntryText(partner, partner.PartnerFarmSlots[slot]).bytes());
    }
    for (int row : partner.PartnerTradeOut) {
        outgoing.AddItem(PartnerEntryText(partner, row).bytes());
    }
}

void MainMenuTransactions::OwnTeamReloaded() {
    if (w_.state_.PartnerTeam == w_.state_.CurrentTeam) {
        w_.state_.PartnerTeam = NextPartner(w_.state_.CurrentTeam);
    }
    LoadPartnerTeam(w_.state_.PartnerTeam);
}

void MainMenuTransactions::Combo2_Click() {
    w_.state_.ActiveSide = Side::Partner;
    const std::vector<int> choices = PartnerChoices(w_.state_.CurrentTeam);
    const int index = w_.Ctl("Combo2").listIndex;
    // With no usable selection the first choice is loaded. front() needs at least one choice to
    // exist.
    const int team = index >= 0 && static_cast<std::size_t>(index) < choices.size()
                         ? choices[static_cast<std::size_t>(index)]
                         : choices.front();
    LoadPartnerTeam(team);
}

void MainMenuTransactions::List1_Click() {
    w_.state_.ActiveSide = Side::Own;
    // The flag tells squad (false) from farm (true), as in the other moves below. The lists are
    // rebuilt only when the move reports success.
    if (MoveOwnOut(w_.team_, w_.partner_, false, Selected(w_.Ctl("List1")), w_.services_.dialogs)) {
        w_.RefreshOwnLists();
    }
}

void MainMenuTransactions::Combo3_Click() {
    w_.state_.ActiveSide = Side::Own;
    if (MoveOwnOut(w_.team_, w_.partner_, true, Selected(w_.Ctl("Combo3")), w_.services_.dialogs)) {
        w_.RefreshOwnLists();
    }
}

void MainMenuTransactions::List2_Click() {
    w_.state_.ActiveSide = Side::Partner;
    // The mirror image of MoveOwnOut: the giving side comes first, so here the partner precedes
    // the own team.
    if (MovePartnerOut(w_.partner_, w_.team_, false, Selected(w_.Ctl("List2")),
                       w_.services_.dialogs)) {
        RefreshPartnerLists();
    }
}

void MainMenuTransactions::Combo4_Click() {
    w_.state_.ActiveSide = Side::Partner;
    if (MovePartnerOut(w_.partner_, w_.team_, true, Selected(w_.Ctl("Combo4")),
                       w_.services_.dialogs)) {
        RefreshPartnerLists();
    }
}

void MainMenuTransactions::List3_Click() {
    w_.state_.ActiveSide = Side::Own;
    if (ReturnOwn(w_.team_, Selected(w_.Ctl("List3")), w_.services_.dialogs)) {
        w_.RefreshOwnLists();
    }
}

void MainMenuTransactions::List4_Click() {
    w_.state_.ActiveSide = Side::Partner;
    if (ReturnPartner(w_.partner_, Selected(w_.Ctl("List4")), w_.services_.dialogs)) {
        RefreshPartnerLists();
    }
}

void MainMenuTransactions::Confirm_Trade_Click() {
    if (w_.state_.EditorMode || !w_.TeamToWrite("Confirm trade")) {
        return;
    }
    const SetFiles* set = w_.set_.Files();
    const TradeConfirmation done =
        ConfirmTrade(*set, w_.state_.CurrentTeam, w_.team_, w_.partner_, w_.services_.dialogs);
    // Without an attempt everything stays as it was, the pending moves and trade mode included.
    if (!done.attempted) {
        return;
    }
    w_.RefreshOwnLists();
    RefreshPartnerLists();
    // RefreshPartnerLists fills List4 from PartnerTradeOut, so the clearing must follow the
    // refreshes to leave both outgoing lists empty.
    w_.Ctl("List3").Clear();
    w_.Ctl("List4").Clear();
    // The scratch row is blanked before the switch to editor mode, so nothing left in it carries
    // over.
    w_.team_.table[kScratchRow] = PlayerRow{};
    MainMenuMode(w_).Option_Editor_Click();
}

} // namespace rinkwright::ui
