// MAINMENU's player panels: showing the picked player, his editors, the statistics panel
// and "&Sort by position". The behaviour lives in the editing core; this file only hands
// it the window's state and copies what it shows onto the controls, every change through
// the same round trip.

#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/editing/sort_by_position.h"

#include <charconv>
#include <functional>
#include <string>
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
            control.backColor = shown.backColor;
        } else {
            control.caption = shown.caption;
        }
        control.foreColor = shown.foreColor;
        if (!ModeOwned(name)) {
            control.visible = shown.visible;
        }
    }
}

void MAINMENU::ShowAfter(const std::function<bool(DisplayState&)>& step) {
    DisplayState display = Display();
    const int row = state_.CurrentRow;
    if (step(display)) {
        RefreshOwnLists(Selections::Keep);
        display.currentRow = row;
    }
    Adopt(display);
    MirrorPanels();
}

void MAINMENU::ShowCurrentPlayer() {
    ShowAfter([this](DisplayState& display) {
        ShowPlayer(team_, display, panels_, services_.dialogs);
        return false;
    });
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

void MainMenuEditing::Spin_Change(int spin, SpinDirection direction) {
    w_.ShowAfter([&](DisplayState& display) {
        w_.Editor(display).Spin(spin, direction);
        return false;
    });
}

void MainMenuEditing::Spin18_Change(SpinDirection direction) {
    w_.ShowAfter([&](DisplayState& display) {
        w_.Editor(display).Spin18(direction);
        return false;
    });
}

void MainMenuEditing::Text5_KeyEnter() {
    const std::string typed = w_.Ctl("Text5").text;
    w_.ShowAfter([&](DisplayState& display) { return w_.Editor(display).Text5_Enter(typed); });
}

void MainMenuEditing::Hand_Click() {
    w_.ShowAfter([&](DisplayState& display) {
        w_.Editor(display).Hand_Click();
        return false;
    });
}

void MainMenuEditing::Label10_Click() {
    w_.ShowAfter([&](DisplayState& display) {
        w_.Editor(display).Label10_Click();
        return false;
    });
}

void MainMenuEditing::Label39_Click() {
    w_.ShowAfter([&](DisplayState& display) {
        w_.Editor(display).Label39_Click();
        return false;
    });
}

void MainMenuEditing::Label34_Click() {
    w_.ShowAfter([&](DisplayState& display) {
        w_.Editor(display).Label34_Click();
        return false;
    });
}

void MainMenuEditing::Label2_Click() {
    w_.ShowAfter([&](DisplayState& display) {
        w_.Editor(display).Label2_Click();
        return false;
    });
}

void MainMenuEditing::Names_Click() {
    // The lists show the new name at once rather than at their next rebuild: a list that
    // still names the old player invites picking the wrong one.
    w_.ShowAfter([&](DisplayState& display) { return w_.Editor(display).Names_Click(); });
}

void MainMenuEditing::StatsPanel_Click() {
    w_.ShowAfter([&](DisplayState& display) {
        rinkwright::StatsPanel_Click(w_.team_, display, w_.panels_, w_.services_.dialogs);
        return false;
    });
}

void MainMenuEditing::Sort_by_position_Click() {
    const std::optional<int> team = w_.TeamToWrite("Sort by position");
    if (!team) {
        return;
    }
    const SortResult result = SortByPosition(*w_.set_.Files(), *team, w_.team_,
                                             w_.CurrentSelection(), w_.services_.dialogs);
    if (!result.reselectTeam) {
        return;
    }
    // Reloading from the files shows the order as saved, and the first line of it. Should
    // that fail, the table keeps the sorted team just written.
    w_.Ctl("Combo1").listIndex = *team;
    (void)w_.Combo1_Click();
}

bool MainMenuEditing::Route(const Event& event) {
    // The editors are live only while the panels show a player of an open set.
    const bool live = w_.state_.EditorMode && w_.SetLoaded();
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
    if (event.kind == EventKind::Change && event.source == "Text5") {
        // The box takes a jersey number: anything typed that is not a digit is dropped
        // rather than kept (and later shown) as something the user did not mean.
        std::string& text = w_.Ctl("Text5").text;
        std::erase_if(text, [](char c) { return c < '0' || c > '9'; });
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
    using Handler = void (MainMenuEditing::*)();
    static const std::pair<std::string_view, Handler> clicks[] = {
        {"Label3", &MainMenuEditing::Hand_Click},
        {"Label4", &MainMenuEditing::Hand_Click},
        {"Label10", &MainMenuEditing::Label10_Click},
        {"Label39", &MainMenuEditing::Label39_Click},
        {"Label34", &MainMenuEditing::Label34_Click},
        {"Label2", &MainMenuEditing::Label2_Click},
        {"Label47", &MainMenuEditing::Names_Click},
        {"Label48", &MainMenuEditing::Names_Click},
        {"Frame3D4", &MainMenuEditing::StatsPanel_Click},
        {"Label40", &MainMenuEditing::StatsPanel_Click},
        {"Label41", &MainMenuEditing::StatsPanel_Click},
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
