// MAINMENU's player panels: showing the picked player, his editors, the statistics panel,
// "&Save team" and "&Sort by position". The behaviour lives in the editing core; this file
// only hands it the window's state and copies what it shows onto the controls.

#include "rinkwright/editing/sort_by_position.h"
#include "rinkwright/frame/ui/windows/mainmenu.h"

#include <charconv>
#include <string_view>
#include <utility>

namespace rinkwright::ui {

namespace {

// The three panel frames are shown and hidden by the mode switch, never by the display.
bool ModeOwned(std::string_view name) {
    return name == "Frame3D2" || name == "Frame3D3" || name == "Frame3D4";
}

// "Spin7" gives 7; anything that is not a spin button's name gives 0.
int SpinNumber(std::string_view source) {
    constexpr std::string_view prefix = "Spin";
    if (!source.starts_with(prefix)) {
        return 0;
    }
    source.remove_prefix(prefix.size());
    int n = 0;
    const auto [end, error] = std::from_chars(source.data(), source.data() + source.size(), n);
    return error == std::errc() && end == source.data() + source.size() ? n : 0;
}

int SelectedEntry(const Control& list) {
    return list.listIndex >= 0 ? list.listIndex + 1 : 0;
}

} // namespace

DisplayState MAINMENU::Display() const {
    DisplayState display;
    display.currentTeam = state_.CurrentTeam;
    display.currentGame = state_.CurrentGame;
    display.currentRow = state_.CurrentRow;
    display.selectedSquadLine = SelectedEntry(Ctl("List1"));
    display.statsView = state_.StatsView;
    return display;
}

void MAINMENU::Adopt(const DisplayState& display) {
    state_.CurrentRow = display.currentRow;
    state_.StatsView = display.statsView;
}

void MAINMENU::MirrorPanels() {
    for (const auto& [name, shown] : panels_.Controls()) {
        Control& control = Ctl(name);
        if (control.kind == ControlKind::TextBox) {
            control.text = shown.text;
        } else {
            control.caption = shown.caption;
        }
        control.foreColor = shown.foreColor;
        if (!ModeOwned(name)) {
            control.visible = shown.visible;
        }
    }
}

void MAINMENU::ShowCurrentPlayer() {
    DisplayState display = Display();
    ShowPlayer(team_, display, panels_, services_.dialogs);
    Adopt(display);
    MirrorPanels();
}

PlayerEditor MAINMENU::Editor(DisplayState& display) {
    // Typing in the number box changes only the control until Enter; the number spin
    // counts from what the box shows, typed or not.
    panels_["Text5"].text = Ctl("Text5").text;
    return PlayerEditor(team_, display, panels_, services_.dialogs);
}

SaveSelection MAINMENU::CurrentSelection() const {
    SaveSelection selection;
    selection.squadLine = SelectedEntry(Ctl("List1"));
    selection.farmEntry = SelectedEntry(Ctl("Combo3"));
    selection.farmActive = state_.ActiveList == OwnList::Farm;
    return selection;
}

void MAINMENU::Spin_Change(int spin, SpinDirection direction) {
    DisplayState display = Display();
    Editor(display).Spin(spin, direction);
    Adopt(display);
    MirrorPanels();
}

void MAINMENU::Spin18_Change(SpinDirection direction) {
    DisplayState display = Display();
    Editor(display).Spin18(direction);
    Adopt(display);
    MirrorPanels();
}

void MAINMENU::Text5_KeyEnter() {
    DisplayState display = Display();
    const int row = state_.CurrentRow;
    if (Editor(display).Text5_Enter(Ctl("Text5").text)) {
        RefreshOwnLists(Selections::Keep);
        display.currentRow = row;
    }
    Adopt(display);
    MirrorPanels();
}

void MAINMENU::Hand_Click() {
    DisplayState display = Display();
    Editor(display).Hand_Click();
    MirrorPanels();
}

void MAINMENU::Label10_Click() {
    DisplayState display = Display();
    Editor(display).Label10_Click();
    MirrorPanels();
}

void MAINMENU::Label39_Click() {
    DisplayState display = Display();
    Editor(display).Label39_Click();
    MirrorPanels();
}

void MAINMENU::Label34_Click() {
    DisplayState display = Display();
    Editor(display).Label34_Click();
    MirrorPanels();
}

void MAINMENU::Label2_Click() {
    DisplayState display = Display();
    Editor(display).Label2_Click();
    MirrorPanels();
}

void MAINMENU::Names_Click() {
    DisplayState display = Display();
    // The lists show the new name at once rather than at their next rebuild: a list that
    // still names the old player invites picking the wrong one.
    if (Editor(display).Names_Click()) {
        RefreshOwnLists(Selections::Keep);
    }
    MirrorPanels();
}

void MAINMENU::StatsPanel_Click() {
    DisplayState display = Display();
    rinkwright::StatsPanel_Click(team_, display, panels_, services_.dialogs);
    Adopt(display);
    MirrorPanels();
}

void MAINMENU::Save_A_Click() {
    const SetFiles* set = set_.Files();
    if (!SetLoaded() || set == nullptr) {
        services_.dialogs.Message("Open a database first.", "Save team", MessageStyle::OkStop);
        return;
    }
    const SaveResult result =
        SaveTeam(*set, state_.CurrentTeam, team_, CurrentSelection(), services_.dialogs);
    if (!result.written) {
        return;
    }
    // The remembered entries are selected again and show their player as a click would.
    Ctl("List1").listIndex = result.reselect.squadLine - 1;
    Ctl("Combo3").listIndex = result.reselect.farmEntry - 1;
    state_.ActiveSide = Side::Own;
    state_.CurrentRow = result.currentRow;
    ShowCurrentPlayer();
}

void MAINMENU::Sort_by_position_Click() {
    const SetFiles* set = set_.Files();
    if (!SetLoaded() || set == nullptr) {
        services_.dialogs.Message("Open a database first.", "Sort by position",
                                  MessageStyle::OkStop);
        return;
    }
    const SortResult result =
        SortByPosition(*set, state_.CurrentTeam, team_, CurrentSelection(), services_.dialogs);
    if (!result.reselectTeam) {
        return;
    }
    // Reloading from the files shows the order as saved, and the first line of it.
    Ctl("Combo1").listIndex = state_.CurrentTeam;
    Combo1_Click();
}

bool MAINMENU::RoutePlayerEvent(const Event& event) {
    // The editors are live only while the panels show a player of an open set.
    const bool live = state_.EditorMode && SetLoaded();
    if (event.kind == EventKind::SpinUp || event.kind == EventKind::SpinDown) {
        const int spin = SpinNumber(event.source);
        if (spin == 0) {
            return false;
        }
        const SpinDirection direction =
            event.kind == EventKind::SpinUp ? SpinDirection::Up : SpinDirection::Down;
        if (live && spin == 18) {
            Spin18_Change(direction);
        } else if (live) {
            Spin_Change(spin, direction);
        }
        return true;
    }
    if (event.kind == EventKind::KeyEnter && event.source == "Text5") {
        if (live) {
            Text5_KeyEnter();
        }
        return true;
    }
    if (event.kind != EventKind::Click) {
        return false;
    }
    using Handler = void (MAINMENU::*)();
    static const std::pair<std::string_view, Handler> clicks[] = {
        {"Label3", &MAINMENU::Hand_Click},         {"Label4", &MAINMENU::Hand_Click},
        {"Label10", &MAINMENU::Label10_Click},     {"Label39", &MAINMENU::Label39_Click},
        {"Label34", &MAINMENU::Label34_Click},     {"Label2", &MAINMENU::Label2_Click},
        {"Label47", &MAINMENU::Names_Click},       {"Label48", &MAINMENU::Names_Click},
        {"Frame3D4", &MAINMENU::StatsPanel_Click}, {"Label40", &MAINMENU::StatsPanel_Click},
        {"Label41", &MAINMENU::StatsPanel_Click},
    };
    for (const auto& [name, handler] : clicks) {
        if (event.source == name) {
            if (live) {
                (this->*handler)();
            }
            return true;
        }
    }
    return false;
}

} // namespace rinkwright::ui
