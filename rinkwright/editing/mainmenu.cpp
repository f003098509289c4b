#include "rinkwright/frame/ui/windows/mainmenu.h"

#include "rinkwright/editing/load_team.h"
#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/ui/window_system.h"
#include "rinkwright/frame/ui/windows/mainmenu_layout.h"

#include <algorithm>
#include <filesystem>

namespace rinkwright::ui {

namespace {

constexpr int LeagueTeams = 26;
constexpr int LastLeagueTeam = 25;

constexpr const char* TradeControls[] = {"Label42", "Label43", "List2",  "List3", "List4",
                                         "Combo2",  "Combo4",  "Image1", "Image2"};
constexpr const char* PanelFrames[] = {"Frame3D2", "Frame3D3", "Frame3D4"};
// Menu items trade mode hides: no window can be opened and no file command given there.
constexpr const char* EditorOnlyItems[] = {
    "File",          "View",         "Control",          "Auto",
    "About",         "Option_print", "Sort_by_position", "Edit_Stats",
    "Send_to_farm",  "Promote",      "All_Star",         "Add_Player",
    "Delete_Player", "Calc_Injury",  "Reset_Injury"};
// Items an all-star team has no use for.
constexpr const char* LeagueOnlyItems[] = {"Promote",       "All_Star",    "Add_Player",
                                           "Delete_Player", "Calc_Injury", "Reset_Injury",
                                           "Edit_Stats"};

std::string TradeCaption(int team) {
    return "Trade to " + std::string(TeamNameTable::DisplayName(team + 1)) + ":";
}

} // namespace

MAINMENU::MAINMENU(WindowSystem& system, Services& services, SharedSlots& slots,
                   std::optional<std::string> startupKeyFile)
    : Form(system, MAINMENU_NAME, "Main Menu", {0, 0, MainMenuWidth, MainMenuHeight}),
      services_(services), slots_(slots), startupKeyFile_(std::move(startupKeyFile)),
      set_(services) {
    backColor = LightGrey;
    icon = "window-icon";
    BuildMainMenuControls(*this);
    BuildMainMenuBar(*this);
}

void MAINMENU::OnLoad() {
    place.left = (System().ScreenWidth() - place.width) / 2;
    place.top = (System().ScreenHeight() - place.height) / 2;
    state_.InjuryFrequency = 6;
}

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
    Open_file_Click();
    state_.FirstActivation = false;
}

void MAINMENU::Open_file_Click() {
    Ctl("Combo1").Clear();
    Ctl("Combo2").Clear();
    std::optional<std::string> keyFile;
    if (startupKeyFile_) {
        keyFile = std::move(startupKeyFile_);
        startupKeyFile_.reset();
        if (!services_.files.Exists(std::filesystem::path(*keyFile))) {
            services_.dialogs.Message("The database " + *keyFile + " does not exist.", "Error",
                                      MessageStyle::OkStop);
            keyFile.reset();
        }
    }
    if (!keyFile) {
        keyFile = services_.dialogs.OpenFile("Open Database", "?????key.db");
    }
    if (!keyFile) {
        return;
    }
    (void)set_.Open(*keyFile, [this](const SetFiles& set) { return LoadSetIntoEditor(set); });
}

Status MAINMENU::LoadSetIntoEditor(const SetFiles& set) {
    // Everything is read before anything is shown, so that a set that fails half-way
    // leaves the lists empty rather than half filled.
    Result<Bytes> teamBytes = set.ReadAll(SetFile::Team);
    if (!teamBytes) {
        return teamBytes.error();
    }
    auto names = ReadTeamNames(ByteReader(*teamBytes, set.DisplayName(SetFile::Team)));
    if (!names) {
        return names.error();
    }
    Result<Bytes> settingsBytes = set.ReadAll(SetFile::Settings);
    if (!settingsBytes) {
        return settingsBytes.error();
    }
    auto coaches = ReadCoaches(ByteReader(*settingsBytes, set.DisplayName(SetFile::Settings)));
    if (!coaches) {
        return coaches.error();
    }
    LoadedTeam loaded;
    if (Status status = LoadTeam(set, 0, loaded); !status) {
        return status;
    }
    Result<CurrentGameInfo> game = ReadCurrentGame(set, 0);
    if (!game) {
        return game.error();
    }

    coaches_ = *coaches;
    Control& own = Ctl("Combo1");
    Control& partner = Ctl("Combo2");
    own.Clear();
    partner.Clear();
    for (std::size_t t = 0; t < names->size(); ++t) {
        own.AddItem((*names)[t]);
        if (t < LeagueTeams) {
            partner.AddItem((*names)[t]);
        }
    }
    state_.EditorMode = true;
    state_.ActiveSide = Side::Own;
    state_.CurrentTeam = 0;
    team_ = std::move(loaded);
    state_.CurrentGame = game->currentGame;
    state_.StatsView = game->statsView;
    RefreshOwnLists();
    Ctl("Label42").caption = TradeCaption(0);
    own.listIndex = 0;
    // A set opened while an all-star team was shown must not keep the all-star menus.
    ApplyAllStarAdjustments();
    SelectSquadLine1();
    return Ok();
}

bool MAINMENU::LoadOwnTeam(int team) {
    const SetFiles* set = set_.Files();
    if (set == nullptr) {
        return false;
    }
    if (Status status = LoadTeam(*set, team, team_); !status) {
        services_.dialogs.Message(status.error().message, "Error", MessageStyle::OkStop);
        return false;
    }
    if (Result<CurrentGameInfo> game = ReadCurrentGame(*set, team)) {
        state_.CurrentGame = game->currentGame;
        state_.StatsView = game->statsView;
    } else {
        services_.dialogs.Message(game.error().message, "Error", MessageStyle::OkStop);
    }
    RefreshOwnLists();
    Ctl("Label42").caption = TradeCaption(team);
    return true;
}

void MAINMENU::RefreshOwnLists(Selections selections) {
    auto entry = [this](int row) {
        if (row <= 0) {
            return std::string();
        }
        const PlayerRow& player = team_.table[row];
        return player.texts[text::kFirstName] + " " + player.texts[text::kLastName];
    };
    Control& squad = Ctl("List1");
    Control& farm = Ctl("Combo3");
    // The lists always have 28 and 64 entries, so a kept selection still means the same
    // line or slot.
    const int squadIndex = squad.listIndex;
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
    for (std::size_t i = 0; i < 6; ++i) {
        outgoing.AddItem(i < team_.outgoing.size() ? entry(team_.outgoing[i]) : std::string());
    }
}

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
    Ctl("List1").listIndex = 0;
    List1_Click();
}

void MAINMENU::Combo1_Click() {
    if (!SetLoaded()) {
        return;
    }
    state_.ActiveSide = Side::Own;
    state_.CurrentTeam = std::max(Ctl("Combo1").listIndex, 0);
    LoadOwnTeam(state_.CurrentTeam);
    if (state_.EditorMode) {
        ApplyAllStarAdjustments();
        SelectSquadLine1();
    }
}

void MAINMENU::Combo2_Click() {
    // Loading the partner's lists comes with the trade commands; until then the partner
    // side names the team and stays empty.
    state_.ActiveSide = Side::Partner;
    state_.PartnerTeam = std::clamp(Ctl("Combo2").listIndex, 0, LastLeagueTeam);
    Ctl("Label43").caption = TradeCaption(state_.PartnerTeam);
}

void MAINMENU::List1_Click() {
    if (!state_.EditorMode) {
        return;
    }
    const int line = Ctl("List1").listIndex + 1;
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

void MAINMENU::ShowTradeView(bool trade) {
    for (const char* name : TradeControls) {
        Ctl(name).visible = trade;
    }
    for (const char* name : PanelFrames) {
        Ctl(name).visible = !trade;
    }
    for (const char* name : EditorOnlyItems) {
        Item(name).visible = !trade;
    }
    Item("Option_Trade").checked = trade;
    Item("Option_Editor").checked = !trade;
    Item("Confirm_Trade").visible = trade;
}

void MAINMENU::Option_Trade_Click() {
    Control& own = Ctl("Combo1");
    if (own.items.size() > LeagueTeams) {
        own.RemoveItem(static_cast<int>(own.items.size()) - 1);
        own.RemoveItem(static_cast<int>(own.items.size()) - 1);
    }
    Ctl("Frame3D5").visible = false;
    state_.EditorMode = false;
    Combo1_Click();

    state_.ActiveSide = Side::Partner;
    state_.PartnerTeam = state_.CurrentTeam + 1 > LastLeagueTeam ? 0 : state_.CurrentTeam + 1;
    for (const char* list : {"List2", "Combo4", "List4"}) {
        Ctl(list).Clear();
    }
    Control& partner = Ctl("Combo2");
    partner.listIndex = partner.items.empty() ? -1 : state_.PartnerTeam;
    Ctl("Label42").caption = TradeCaption(state_.CurrentTeam);
    Ctl("Label43").caption = TradeCaption(state_.PartnerTeam);
    ShowTradeView(true);
}

void MAINMENU::Option_Editor_Click() {
    if (state_.EditorMode) {
        state_.CurrentTeam = std::max(Ctl("Combo1").listIndex, 0);
        ApplyAllStarAdjustments();
        SelectSquadLine1();
        return;
    }
    Control& own = Ctl("Combo1");
    if (own.items.size() == LeagueTeams) {
        own.AddItem(std::string(TeamNameTable::DisplayName(27)));
        own.AddItem(std::string(TeamNameTable::DisplayName(28)));
    }
    own.listIndex = own.items.empty() ? -1 : state_.CurrentTeam;
    Combo1_Click();
    ShowTradeView(false);
    state_.EditorMode = true;
}

void MAINMENU::File_New_Click() {
    if (!SetLoaded()) {
        services_.dialogs.Message("Open a database first.", "Use as default", MessageStyle::OkStop);
        return;
    }
    set_.UseAsDefault();
}

void MAINMENU::File_undo_Click() {
    if (!SetLoaded()) {
        services_.dialogs.Message("Open a database first.", "Undo changes", MessageStyle::OkStop);
        return;
    }
    set_.UndoChanges();
}

void MAINMENU::Quit_Click() {
    if (SetLoaded()) {
        set_.RemoveWorkingCopies();
    }
    System().End();
}

void MAINMENU::Form_Close() {
    System().End();
}

void MAINMENU::View_Lines_Click() {
    slots_.DatabasePath = set_.DatabasePath();
    slots_.CurrentTeam = static_cast<std::int16_t>(state_.CurrentTeam);
    System().Hide(MAINMENU_NAME);
    System().Load(EDITOR_NAME);
    System().Show(EDITOR_NAME);
}

void MAINMENU::View_Stats_Click() {
    slots_.DatabasePath = set_.DatabasePath();
    slots_.CurrentTeam = static_cast<std::int16_t>(state_.CurrentTeam);
    slots_.CurrentGame = static_cast<std::int16_t>(state_.CurrentGame);
    System().Hide(MAINMENU_NAME);
    System().Load(STATS_NAME);
    System().Show(STATS_NAME);
}

void MAINMENU::View_Standings_Click() {
    slots_.DatabasePath = set_.DatabasePath();
    System().Hide(MAINMENU_NAME);
    System().Load(TEAMSTAT_NAME);
    System().Show(TEAMSTAT_NAME);
}

void MAINMENU::View_Injuries_Click() {
    System().Load(INJURY_NAME);
    System().Show(INJURY_NAME);
}

void MAINMENU::About_the_editor_Click() {
    System().Hide(MAINMENU_NAME);
    System().Load(ABOUT_NAME);
    System().Show(ABOUT_NAME);
}

void MAINMENU::OnEvent(const Event& event) {
    if (event.kind == EventKind::Close) {
        Form_Close();
        return;
    }
    if (event.kind == EventKind::Menu) {
        using Handler = void (MAINMENU::*)();
        static const std::pair<const char*, Handler> commands[] = {
            {"Open_file", &MAINMENU::Open_file_Click},
            {"Save_A", &MAINMENU::Save_A_Click},
            {"File_New", &MAINMENU::File_New_Click},
            {"File_undo", &MAINMENU::File_undo_Click},
            {"Quit", &MAINMENU::Quit_Click},
            {"Option_Editor", &MAINMENU::Option_Editor_Click},
            {"Option_Trade", &MAINMENU::Option_Trade_Click},
            {"Sort_by_position", &MAINMENU::Sort_by_position_Click},
            {"View_Lines", &MAINMENU::View_Lines_Click},
            {"View_Stats", &MAINMENU::View_Stats_Click},
            {"View_Standings", &MAINMENU::View_Standings_Click},
            {"View_Injuries", &MAINMENU::View_Injuries_Click},
            {"About_the_editor", &MAINMENU::About_the_editor_Click},
        };
        for (const auto& [name, handler] : commands) {
            if (event.source == name) {
                (this->*handler)();
                return;
            }
        }
        return;
    }
    if (RoutePlayerEvent(event) || event.kind != EventKind::Click) {
        return;
    }
    if (event.source == "Combo1") {
        Combo1_Click();
    } else if (event.source == "Combo2") {
        Combo2_Click();
    } else if (event.source == "List1") {
        List1_Click();
    } else if (event.source == "Combo3") {
        Combo3_Click();
    }
}

} // namespace rinkwright::ui
