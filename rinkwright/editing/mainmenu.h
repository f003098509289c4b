#pragma once

#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/mainmenu_menus.h"
#include "rinkwright/editing/mainmenu_transactions.h"
#include "rinkwright/editing/menu_handlers.h"
#include "rinkwright/editing/player_display.h"
#include "rinkwright/editing/player_editor.h"
#include "rinkwright/editing/player_table.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/editing/transactions.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/frame/toolkit/form.h"
#include "rinkwright/frame/windows/database_set.h"
#include "rinkwright/frame/windows/services.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rinkwright::ui {

class WindowSystem;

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

// Which of the shared slots a window opened from MAINMENU reads.
enum class HandOverSlots { Path, PathAndTeam, PathTeamAndGame };

// The main window: the hub every other window is opened from and returns to. It is loaded
// once and stays loaded; it owns the open set and the loaded team. Its menus and modes are
// plain classes of their own (mainmenu_menus.h) that work on this state; the window keeps
// the state, the operations several of them share, and routes every event to one of them.
class MAINMENU final : public Form {
public:
    // `startupKeyFile`, when given, is opened at the first activation instead of asking.
    // `menus` holds the handlers the higher subsystems registered for their items.
    MAINMENU(WindowSystem& system, Services& services, SharedSlots& slots,
             const MenuHandlers& menus, std::optional<std::string> startupKeyFile);

    const MainMenuState& State() const { return state_; }
    const LoadedTeam& Team() const { return team_; }
    const DatabaseSet& Set() const { return set_; }
    // What the player panels show, before it is copied onto the window's controls.
    const PlayerPanels& Panels() const { return panels_; }
    const std::array<CoachEntry, 26>& Coaches() const { return coaches_; }
    // The trade partner's side, read in trade mode.
    const PartnerSide& Partner() const { return partner_; }

    // The one way a team becomes the loaded team; every command that loads one goes
    // through here. Reads `team` whole before anything changes: on success the table, the
    // lists, `CurrentTeam`, `CurrentGame` and the team list's selection all name it; on
    // failure the user is told which team could not be loaded and why, and everything
    // (the team list's selection included) stays as it was, so a later save writes the
    // team the table really holds.
    bool LoadTeamInto(int team);
    // The team the table holds, if any: nothing before a set is open, after one failed to
    // open, or after one opened whose first team could not be loaded.
    std::optional<int> LoadedTeamIndex() const { return loadedTeam_; }
    // The team a command that writes it may write, or nothing (and the user is told, with
    // `title` as the title) when no set is open or no team is loaded.
    std::optional<int> TeamToWrite(const std::string& title);

    void OnLoad() override;
    void OnActivate() override;

    // Opens another window in MAINMENU's place: copies the slots it reads, hides MAINMENU,
    // loads and shows it. The window shows MAINMENU again when it returns.
    void HandOver(const std::string& window, HandOverSlots slots);
    // Opens a window over the visible MAINMENU.
    void OpenOver(const std::string& window);

    // For the tools of the subsystems above that change the loaded team in place (an
    // injury and its reset): `change` runs on the team, the own lists are rebuilt, and what
    // it names is selected as a click would select it (a farm slot before a squad line);
    // naming neither shows the current player again.
    struct TeamChange {
        int squadLine = 0; // 1..28
        int farmSlot = 0;  // 1..64
    };
    void ChangeTeam(const std::function<TeamChange(LoadedTeam&)>& change);
    // "&Save team"; false when it was refused or failed (the user has been told why).
    bool SaveTeam();
    // Selects `team` in Combo1 and loads it from the files, as the user's choice does.
    void ReloadTeam(int team);

protected:
    void OnEvent(const Event& event) override;

private:
    friend class MainMenuFile;
    friend class MainMenuMode;
    friend class MainMenuEditing;
    friend class MainMenuView;
    friend class MainMenuPrint;
    friend class MainMenuTransactions;

    // Team and player lists: what every menu comes back to. False when the chosen team
    // could not be loaded (the previous one stays).
    bool Combo1_Click();
    void List1_Click();
    void Combo3_Click();

    // A set is about to be opened: until it is, the window holds no team.
    void ForgetLoadedTeam() { loadedTeam_.reset(); }
    // A set is open but its first team could not be loaded: the lists are empty and every
    // command that writes a team is refused until a team is chosen.
    void HoldNoTeam();
    // The two halves of LoadTeamInto, for the opening of a set, which reports its own
    // failure: reading changes nothing; committing makes the team the loaded one.
    struct ReadTeam {
        std::unique_ptr<LoadedTeam> team;
        CurrentGameInfo game;
    };
    Result<ReadTeam> ReadTeamFrom(const SetFiles& set, int team) const;
    Result<ReadTeam> ReadTeamFrom(const TeamFiles& files, int team) const;
    void CommitTeam(int team, ReadTeam read);
    void ApplyAllStarAdjustments();
    void SelectSquadLine1();
    // Rebuilding after an edit keeps the selections; loading a team starts without any.
    enum class Selections { Clear, Keep };
    void RefreshOwnLists(Selections selections = Selections::Clear);
    // The view of the window state the player display works on, and what it changed.
    DisplayState Display() const;
    void Adopt(const DisplayState& display);
    // Copies the panels onto the controls of the same names.
    void MirrorPanels();
    // The one round trip of every change to the shown player: the window's state to the
    // display, `step` on it, the display's state back and the panels onto the controls.
    // When `step` returns true a name or number the lists show changed: they are rebuilt
    // with their selections kept, and the shown row stays the shown row.
    void ShowAfter(const std::function<bool(DisplayState&)>& step);
    void ShowCurrentPlayer();
    // The number box as the user left it, so that the editors read what the box shows.
    PlayerEditor Editor(DisplayState& display);
    SaveSelection CurrentSelection() const;
    bool SetLoaded() const { return !Ctl("Combo1").items.empty(); }

    Services& services_;
    SharedSlots& slots_;
    const MenuHandlers& menus_;
    std::optional<std::string> startupKeyFile_;
    DatabaseSet set_;
    MainMenuState state_;
    LoadedTeam team_;
    std::optional<int> loadedTeam_;
    PlayerPanels panels_;
    std::array<CoachEntry, 26> coaches_{};
    PartnerSide partner_;
};

// Registers MAINMENU with the window system: created on its first load with the program's
// services, shared slots and the handlers the higher subsystems registered in `menus`.
void RegisterMainMenu(WindowSystem& windows, Services& services, SharedSlots& slots,
                      const MenuHandlers& menus, std::optional<std::string> startupKeyFile);

} // namespace rinkwright::ui
