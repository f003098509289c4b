#pragma once

#include "rinkwright/editing/player_display.h"
#include "rinkwright/editing/player_editor.h"
#include "rinkwright/editing/player_table.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/frame/ui/form.h"
#include "rinkwright/frame/ui/windows/database_set.h"
#include "rinkwright/frame/ui/windows/services.h"

#include <array>
#include <optional>
#include <string>

namespace rinkwright::ui {

enum class Side { Own = 1, Partner = 2 };
enum class OwnList { Squad, Farm };

struct MainMenuState {
    bool EditorMode = true;
    int CurrentTeam = 0;
    int PartnerTeam = 0;
    Side ActiveSide = Side::Own;
    OwnList ActiveList = OwnList::Squad;
    int CurrentRow = 0;
    int StatsView = 1;
    int CurrentGame = 0;
    bool FirstActivation = true;
    int InjuryFrequency = 6;
};

// The main window: the hub every other window is opened from and returns to. It is loaded
// once and stays loaded; it owns the open set and the loaded team.
class MAINMENU final : public Form {
public:
    // `startupKeyFile`, when given, is opened at the first activation instead of asking.
    MAINMENU(WindowSystem& system, Services& services, SharedSlots& slots,
             std::optional<std::string> startupKeyFile);

    const MainMenuState& State() const { return state_; }
    const LoadedTeam& Team() const { return team_; }
    const DatabaseSet& Set() const { return set_; }
    // What the player panels show, before it is copied onto the window's controls.
    const PlayerPanels& Panels() const { return panels_; }
    const std::array<CoachEntry, 26>& Coaches() const { return coaches_; }

    void OnLoad() override;
    void OnActivate() override;

    // File menu.
    void Open_file_Click();
    void File_New_Click();
    void File_undo_Click();
    void Quit_Click();
    // Options menu.
    void Option_Editor_Click();
    void Option_Trade_Click();
    // View and About menus.
    void View_Lines_Click();
    void View_Stats_Click();
    void View_Standings_Click();
    void View_Injuries_Click();
    void About_the_editor_Click();
    // Team and player lists.
    void Combo1_Click();
    void Combo2_Click();
    void List1_Click();
    void Combo3_Click();
    // The shown player's editors and the statistics panel (mainmenu_editing.cpp).
    void Spin_Change(int spin, SpinDirection direction);
    void Spin18_Change(SpinDirection direction);
    void Text5_KeyEnter();
    void Hand_Click();
    void Label10_Click();
    void Label39_Click();
    void Label34_Click();
    void Label2_Click();
    void Names_Click();
    void StatsPanel_Click();
    void Save_A_Click();
    void Sort_by_position_Click();
    // The window frame's close button: ends at once, the working copies stay on disk.
    void Form_Close();

protected:
    void OnEvent(const Event& event) override;

private:
    Status LoadSetIntoEditor(const SetFiles& set);
    bool LoadOwnTeam(int team);
    void ApplyAllStarAdjustments();
    void SelectSquadLine1();
    // Rebuilding after an edit keeps the selections; loading a team starts without any.
    enum class Selections { Clear, Keep };
    void RefreshOwnLists(Selections selections = Selections::Clear);
    // The view of the window state the player display works on, and what it changed.
    DisplayState Display() const;
    void Adopt(const DisplayState& display);
    void ShowCurrentPlayer();
    // Copies the panels onto the controls of the same names.
    void MirrorPanels();
    // The number box as the user left it, so that the editors read what the box shows.
    PlayerEditor Editor(DisplayState& display);
    SaveSelection CurrentSelection() const;
    bool RoutePlayerEvent(const Event& event);
    void RefreshPartnerLists();
    void ShowTradeView(bool trade);
    bool SetLoaded() const { return !Ctl("Combo1").items.empty(); }

    Services& services_;
    SharedSlots& slots_;
    std::optional<std::string> startupKeyFile_;
    DatabaseSet set_;
    MainMenuState state_;
    LoadedTeam team_;
    PlayerPanels panels_;
    std::array<CoachEntry, 26> coaches_{};
};

} // namespace rinkwright::ui
