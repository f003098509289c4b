#pragma once

#include "rinkwright/frame/records/result.h"
#include "rinkwright/frame/toolkit/form.h"

namespace rinkwright {
class SetFiles;
enum class SpinDirection;
} // namespace rinkwright

namespace rinkwright::ui {

class MAINMENU;

// MAINMENU's menus and modes, one class each with one method per event. They keep no
// state of their own: everything lives in the window, so that any of them sees what the
// others did.

// The File menu: the set (open, undo, use as default, the working copies at the end) and
// saving the loaded team.
class MainMenuFile {
public:
    explicit MainMenuFile(MAINMENU& window) : w_(window) {}

    void Open_file_Click();
    bool Save_A_Click(); // false when refused or failed
    void File_New_Click();
    void File_undo_Click();
    void Quit_Click();
    // The window frame's close button: ends at once, the working copies stay on disk.
    void Form_Close();

private:
    Status LoadSetIntoEditor(const SetFiles& set);

    MAINMENU& w_;
};

// The Options menu's two modes, editor and trade, and the trade partner's list.
class MainMenuMode {
public:
    explicit MainMenuMode(MAINMENU& window) : w_(window) {}

    void Option_Editor_Click();
    void Option_Trade_Click();
    void Combo2_Click();

private:
    void ShowTradeView(bool trade);

    MAINMENU& w_;
};

// The shown player's editors, the statistics panel and "&Sort by position".
class MainMenuEditing {
public:
    explicit MainMenuEditing(MAINMENU& window) : w_(window) {}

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
    void Sort_by_position_Click();

    // Runs the player event `event` names; false when it names none of the panels'.
    bool Route(const Event& event);

private:
    MAINMENU& w_;
};

// "E&dit stats" and the "&Print" submenu: last season's lines of the shown player, his
// card and the loaded team's roster sheet.
class MainMenuPrint {
public:
    explicit MainMenuPrint(MAINMENU& window) : w_(window) {}

    void Edit_Stats_Click();
    void Print_player_Click();
    void Print_roster_Click();

private:
    MAINMENU& w_;
};

// The View and About menus: the windows MAINMENU opens. The View items' windows belong to
// the subsystems above; their handlers are registered, and an item without one does
// nothing.
class MainMenuView {
public:
    explicit MainMenuView(MAINMENU& window) : w_(window) {}

    void About_the_editor_Click();
    // Runs the registered handler of `item`; false when there is none.
    bool Registered(const std::string& item);

private:
    MAINMENU& w_;
};

} // namespace rinkwright::ui
