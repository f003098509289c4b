#include "rinkwright/season/season.h"

#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/editing/menu_handlers.h"
#include "rinkwright/frame/toolkit/window_system.h"
#include "rinkwright/frame/windows/secondary_windows.h"
#include "rinkwright/frame/windows/services.h"

namespace rinkwright::ui {

std::unique_ptr<Form> MakeEDITOR(WindowSystem& system) {
    return std::make_unique<SecondaryWindow>(
        system, EDITOR_NAME, "Even Strength", Rect{0, 0, MainMenuWidth, MainMenuHeight},
        SecondaryWindow::Placement::CoverMainMenu, "Cancel", "&Cancel");
}

std::unique_ptr<Form> MakeINJURY(WindowSystem& system) {
    return std::make_unique<SecondaryWindow>(
        system, INJURY_NAME, "Injury Report", Rect{0, 0, 6000, 4800},
        SecondaryWindow::Placement::OverMainMenu, "Main_Menu", "&Main Menu");
}

void RegisterSeason(WindowSystem& windows, MenuHandlers& menus) {
    windows.Register(EDITOR_NAME, MakeEDITOR);
    windows.Register(INJURY_NAME, MakeINJURY);
    // The lines editor reads the set and the team; the injury report only the lists
    // MAINMENU keeps, and opens over it.
    menus.Register("View_Lines",
                   [](MAINMENU& main) { main.HandOver(EDITOR_NAME, HandOverSlots::PathAndTeam); });
    menus.Register("View_Injuries", [](MAINMENU& main) { main.OpenOver(INJURY_NAME); });
}

} // namespace rinkwright::ui
