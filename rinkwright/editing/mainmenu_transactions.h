#pragma once

#include <string>

namespace rinkwright::ui {

class MAINMENU;

// The Transactions menu and the trade view: squad and farm moves, deletion, all-stars and
// new players in editor mode; the partner team, the outgoing lists and the confirmation
// in trade mode. Like the other menus it keeps no state of its own: the partner side
// lives in the window.
class MainMenuTransactions {
public:
    explicit MainMenuTransactions(MAINMENU& window) : w_(window) {}

    void Send_to_farm_Click();
    void Promote_Click();
    void Delete_Player_Click();
    void All_Star_Click();
    void Add_Player_Click();
    void Confirm_Trade_Click();

    // Trade mode.
    void Combo2_Click();
    void List1_Click();
    void Combo3_Click();
    void List2_Click();
    void Combo4_Click();
    void List3_Click();
    void List4_Click();

    // The own team has just been (re)loaded in trade mode: every pending move is gone, so
    // the partner is read again too (another one if he is now the own team).
    void OwnTeamReloaded();

    // Runs the Transactions item or trade-view event `source` names; false for any other.
    bool RouteMenu(const std::string& item);
    bool RouteClick(const std::string& source);

private:
    void LoadPartnerTeam(int team);
    void RefreshPartnerLists();
    void SelectSquadLine(int line);
    void SelectFarmEntry(int slot);

    MAINMENU& w_;
};

} // namespace rinkwright::ui
