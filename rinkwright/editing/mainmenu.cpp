/*
 * Runs the main window: it loads teams, keeps the lists and state in step with the team held, and
 * passes events to helper objects built around the window for each call. Choosing a team reads it
 * into a separate ReadTeam, and CommitTeam swaps it in once everything has been read. loadedTeam_
 * records which team is really held, and TeamToWrite compares it with the state before a write may
 * go ahead. With EditorMode off, clicks on the squad and farm lists go to the transactions helper
 * instead.
 */
#include "rinkwright/editing/mainmenu.h"

#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/mainmenu_layout.h"
#include "rinkwright/editing/mainmenu_shared.h"
#include "rinkwright/editing/mainmenu_transactions.h"
#include "rinkwright/frame/toolkit/window_system.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

namespace rinkwright::ui {

namespace {

// Items an all-star team has no use for.
constexpr const char* LeagueOnlyItems[] = {"Promote",       "All_Star",    "Add_Player",
                                           "Delete_Player", "Calc_Injury", "Reset_Injury",
                                           "Edit_Stats"};

} // namespace

MAINMENU::MAINMENU(WindowSystem& system, Services& services, SharedSlots& slots,
                   const MenuHandlers& menus, std::optional<std::string> startupKeyFile)
    : Form(system, MAINMENU_NAME, "Main Menu", {0, 0, MainMenuWidth, MainMenuHeight}),
      services_(services), slots_(slots), menus_(menus), startupKeyFile_(std::move(startupKeyFile)),
      set_(services) {
    backColor = LightGrey;
    icon = "window-icon";
    BuildMainMenuControls(*this);
    BuildMainMenuBar(*this);
}

void MAINMENU::OnLoad() {
    // Centres the window: one 640 wide on a screen 1024 wide starts at (1024 - 640) / 2 = 192. A
    // window larger than the screen gets a negative position.
    place.left = (System().ScreenWidth() - place.width) / 2;
    place.top = (System().ScreenHeight() - place.height) / 2;
    state_.InjuryFrequency = 6;
}

// The part above the FirstActivation test runs on every activation, so returning to this window
// reseeds the random source, makes the squad list active and hides the trade controls again.
void MAINMENU::OnActivate() {
    services_.random.ReseedFrom(services_.clock);
    state_.ActiveList = OwnList::Squad;
    for (const char* name : TradeControls) {
        Ctl(name).visible = false;
    }
    Item("Confirm_Trade").enabled = true;
    Item("Confirm_Trade").visible = false;
    if (!state_.FirstActivation) {
        return;
    }
    // The team-name table and the experience words are fixed tables of the editing code;
    // what is left to do once is opening the first set.
    MainMenuFile(*this).Open_file_Click();
    // Cleared only after the open has returned, so code that runs during it still sees the first
    // activation.
    state_.FirstActivation = false;
}

Result<MAINMENU::ReadTeam> MAINMENU::ReadTeamFrom(const SetFiles& set, int team) const {
    // The files are copied once, and both the team and its game count are then read from those
    // same bytes.
    Result<TeamFiles> files = ReadTeamFiles(set, team);
    if (!files) {
        return files.error();
    }
    return ReadTeamFrom(*files, team);
}

Result<MAINMENU::ReadTeam> MAINMENU::ReadTeamFrom(const TeamFiles& files, int team) const {
    // The scratch row and the outgoing rows carry over, as a load keeps them.
    ReadTeam read{std::make_unique<LoadedTeam>(team_), {}};
    // Loads into the copy, so team_ stays as it is if this or the game count fails. The caller
    // gets both parts or an error.
    if (Status status = LoadTeam(files, team, *read.team); !status) {
        return status.error();
    }
    Result<CurrentGameInfo> game = ReadCurrentGame(files, team);
    if (!game) {
        return game.error();
    }
    read.game = *game;
    return read;
}

// Has no way to fail, so it must be called only with a complete read; `read.team` may not be null
// and is emptied here.
void MAINMENU::CommitTeam(int team, ReadTeam read) {
    team_ = std::move(*read.team);
    loadedTeam_ = team;
    state_.CurrentTeam = team;
    state_.CurrentGame = read.game.currentGame;
    state_.StatsView = read.game.statsView;
    // Builds its entries from team_, so it has to follow the move above.
    RefreshOwnLists();
    Ctl("Label42").caption = TradeCaption(team);
    Control& own = Ctl("Combo1");
    // The team number doubles as the index in the team list. The test keeps a list with fewer
    // entries from being given an index it lacks.
    if (team < static_cast<int>(own.items.size())) {
        own.listIndex = team;
    }
}

void MAINMENU::HoldNoTeam() {
    team_ = LoadedTeam{};
    // This is what marks that no team is held. CurrentTeam is set to 0 below, which is also the
    // number of a real team and cannot tell the two apart.
    loadedTeam_.reset();
    state_.CurrentTeam = 0;
    const CurrentGameInfo none = CurrentGameFromCount(0);
    state_.CurrentGame = none.currentGame;
    state_.StatsView = none.statsView;
    RefreshOwnLists();
    Ctl("Label42").caption = TradeCaption(0);
    Ctl("Combo1").listIndex = -1;
}

bool MAINMENU::LoadTeamInto(int team) {
    const SetFiles* set = set_.Files();
    Result<ReadTeam> read =
        set != nullptr ? ReadTeamFrom(*set, team) : Result<ReadTeam>(Fail("No database is open."));
    if (!read) {
        services_.dialogs.Message(read.error().message, "Error", MessageStyle::OkStop);
        Control& own = Ctl("Combo1");
        // The user has already moved the list to the team that failed, so it is put back on the
        // team still held, or on no entry when there is none.
        own.listIndex =
            loadedTeam_ && *loadedTeam_ < static_cast<int>(own.items.size()) ? *loadedTeam_ : -1;
        return false;
    }
    CommitTeam(team, std::move(*read));
    return true;
}

std::optional<int> MAINMENU::TeamToWrite(const std::string& title) {
    if (!SetLoaded() || set_.Files() == nullptr) {
        services_.dialogs.Message("Open a database first.", title, MessageStyle::OkStop);
        return std::nullopt;
    }
    // Also refuses when the two numbers differ: with team 3 held and CurrentTeam at 5, the players
    // of team 3 could otherwise be written in the place of team 5.
    if (!loadedTeam_ || *loadedTeam_ != state_.CurrentTeam) {
        services_.dialogs.Message("No team is loaded. Choose a team in the team list first.", title,
                                  MessageStyle::OkStop);
        return std::nullopt;
    }
    return loadedTeam_;
}

void MAINMENU::RefreshOwnLists(Selections selections) {
    auto entry = [this](int row) {
        // Row 0 is the scratch row, so a line that refers to it is shown blank and not with the
        // name left there.
        if (row <= 0) {
            return std::string();
        }
        const PlayerRow& player = team_.table[row];
        return player.SpacedName().bytes();
    };
    Control& squad = Ctl("List1");
    Control& farm = Ctl("Combo3");
    // The lists always have 28 and 64 entries, so a kept selection still means the same
    // line or slot.
    const int squadIndex = squad.listIndex;
    // Both indexes are taken before the lists are cleared, so that Keep can put them back after
    // the refill.
    const int farmIndex = farm.listIndex;
    squad.Clear();
    for (int line = 1; line <= SquadLines::size(); ++line) {
        squad.AddItem(entry(team_.squad[line]));
    }
    farm.Clear();
    for (int slot = 1; slot <= FarmSlots::size(); ++slot) {
        farm.AddItem(entry(team_.farm[slot]));
    }
    if (selections == Selections::Keep) {
        squad.listIndex = squadIndex;
        farm.listIndex = farmIndex;
    }
    Control& outgoing = Ctl("List3");
    outgoing.Clear();
    // Fills six entries whatever the number of outgoing players: two players leave four blanks,
    // and a seventh would not be shown.
    for (std::size_t i = 0; i < 6; ++i) {
        outgoing.AddItem(i < team_.outgoing.size() ? entry(team_.outgoing[i]) : std::string());
    }
}

// Sets each item for both cases, so going from an all-star team back to a league team restores
// what was hidden or renamed. It goes by CurrentTeam, which must already be the new team.
void MAINMENU::ApplyAllStarAdjustments() {
    const bool allStar = state_.CurrentTeam > LastLeagueTeam;
    Ctl("Combo3").visible = !allStar;
    Item("Option_Trade").enabled = !allStar;
    Item("Send_to_farm").caption = allStar ? "Release" : "Send to &farm";
    for (const char* name : LeagueOnlyItems) {
        Item(name).visible = !allStar;
    }
}

void MAINMENU::SelectSquadLine1() {
    // List1_Click takes its line from this index, so the index has to be set first.
    Ctl("List1").listIndex = 0;
    List1_Click();
}

bool MAINMENU::Combo1_Click() {
    if (!SetLoaded()) {
        return false;
    }
    // A list with no selection has index -1, which is raised to 0 and so loads the first team.
    if (!LoadTeamInto(std::max(Ctl("Combo1").listIndex, 0))) {
        return false;
    }
    state_.ActiveSide = Side::Own;
    if (state_.EditorMode) {
        ApplyAllStarAdjustments();
        SelectSquadLine1();
    } else {
        // Outside editor mode the transactions helper decides what follows a new own team, and no
        // squad line is selected here.
        MainMenuTransactions(*this).OwnTeamReloaded();
    }
    return true;
}

void MAINMENU::List1_Click() {
    if (!state_.EditorMode) {
        MainMenuTransactions(*this).List1_Click();
        return;
    }
    const int line = Ctl("List1").listIndex + 1;
    // No selection gives -1 + 1 = 0 and is turned away here, before anything in the state changes.
    if (line < 1 || line > SquadLines::size()) {
        return;
    }
    state_.ActiveList = OwnList::Squad;
    state_.ActiveSide = Side::Own;
    state_.CurrentRow = team_.squad[line];
    ShowCurrentPlayer();
}

void MAINMENU::Combo3_Click() {
    if (!state_.EditorMode) {
        MainMenuTransactions(*this).Combo3_Click();
        return;
    }
    const int slot = Ctl("Combo3").listIndex + 1;
    if (slot < 1 || slot > FarmSlots::size()) {
        return;
    }
    state_.ActiveList = OwnList::Farm;
    state_.ActiveSide = Side::Own;
    state_.CurrentRow = team_.farm[slot];
    ShowCurrentPlayer();
}

// Fills the shared slots before the next window is loaded, so that it finds them ready. The
// database path is always written, the team unless only the path is asked for, and the game just
// for PathTeamAndGame; a slot that is skipped keeps its earlier value.
void MAINMENU::HandOver(const std::string& window, HandOverSlots slots) {
    slots_.DatabasePath = set_.DatabasePath();
    if (slots != HandOverSlots::Path) {
        slots_.CurrentTeam = static_cast<std::int16_t>(state_.CurrentTeam);
    }
    if (slots == HandOverSlots::PathTeamAndGame) {
        slots_.CurrentGame = static_cast<std::int16_t>(state_.CurrentGame);
    }
    System().Hide(MAINMENU_NAME);
    System().Load(window);
    System().Show(window);
}

// Unlike HandOver, leaves the main window visible and the shared slots as they are.
void MAINMENU::OpenOver(const std::string& window) {
    System().Load(window);
    System().Show(window);
}

void MAINMENU::OnEvent(const Event& event) {
    if (event.kind == EventKind::Close) {
        MainMenuFile(*this).Form_Close();
        return;
    }
    if (event.kind == EventKind::Menu) {
        MainMenuFile file(*this);
        MainMenuMode mode(*this);
        MainMenuEditing editing(*this);
        MainMenuView view(*this);
        MainMenuPrint print(*this);
        // The handlers refer to the helper objects above, which live only for this event, so none
        // of them may be stored for later.
        const std::pair<const char*, std::function<void()>> commands[] = {
            {"Open_file", [&] { file.Open_file_Click(); }},
            {"Save_A", [&] { file.Save_A_Click(); }},
            {"File_New", [&] { file.File_New_Click(); }},
            {"File_undo", [&] { file.File_undo_Click(); }},
            {"Quit", [&] { file.Quit_Click(); }},
            {"Option_Editor", [&] { mode.Option_Editor_Click(); }},
            {"Option_Trade", [&] { mode.Option_Trade_Click(); }},
            {"Sort_by_position", [&] { editing.Sort_by_position_Click(); }},
            {"Print_player", [&] { print.Print_player_Click(); }},
            {"Print_roster", [&] { print.Print_roster_Click(); }},
            {"Edit_Stats", [&] { print.Edit_Stats_Click(); }},
            {"About_the_editor", [&] { view.About_the_editor_Click(); }},
        };
        for (const auto& [name, handler] : commands) {
            if (event.source == name) {
                handler();
                return;
            }
        }
        // Tried after the table, so a name listed there never gets this far. Names that neither
        // knows go on to the view helper.
        if (MainMenuTransactions(*this).RouteMenu(event.source)) {
            return;
        }
        (void)view.Registered(event.source);
        return;
    }
    // The editing helper sees every event that is not a close or a menu command, clicks included,
    // and may take it. Of what it leaves, only clicks go further.
    if (MainMenuEditing(*this).Route(event) || event.kind != EventKind::Click) {
        return;
    }
    if (event.source == "Combo1") {
        (void)Combo1_Click();
    } else if (event.source == "Combo2") {
        MainMenuMode(*this).Combo2_Click();
    } else if (event.source == "List1") {
        List1_Click();
    } else if (event.source == "Combo3") {
        Combo3_Click();
    } else {
        (void)MainMenuTransactions(*this).RouteClick(event.source);
    }
}

void RegisterMainMenu(WindowSystem& windows, Services& services, SharedSlots& slots,
                      const MenuHandlers& menus, std::optional<std::string> startupKeyFile) {
    // The factory holds references to services, slots and menus, so all three must outlive the
    // registration. The start-up key file is held as a copy, and each window built gets its own.
    windows.Register(
        MAINMENU_NAME, [&services, &slots, &menus, startupKeyFile](WindowSystem& system) {
            return std::make_unique<MAINMENU>(system, services, slots, menus, startupKeyFile);
        });
}

} // namespace rinkwright::ui
