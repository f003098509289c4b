#include "rinkwright/stats/stats.h"

#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/editing/menu_handlers.h"
#include "rinkwright/frame/toolkit/window_system.h"
#include "rinkwright/frame/windows/secondary_windows.h"
#include "rinkwright/frame/windows/services.h"

namespace rinkwright::ui {

std::unique_ptr<Form> MakeSTATS(WindowSystem& system) {
    return std::make_unique<SecondaryWindow>(system, STATS_NAME, "", Rect{0, 0, 9000, 6480},
                                             SecondaryWindow::Placement::CentreOnMainTop,
                                             "Main_Menu", "&Main Menu");
}

std::unique_ptr<Form> MakeTEAMSTAT(WindowSystem& system) {
    return std::make_unique<SecondaryWindow>(
        system, TEAMSTAT_NAME, "Current NHL Standings", Rect{0, 0, MainMenuWidth, MainMenuHeight},
        SecondaryWindow::Placement::CoverMainMenu, "Main_Menu", "&Main Menu");
}

void RegisterStats(WindowSystem& windows, MenuHandlers& menus) {
    windows.Register(STATS_NAME, MakeSTATS);
    windows.Register(TEAMSTAT_NAME, MakeTEAMSTAT);
    // The statistics window shows the loaded team up to the game it has played; the
    // standings need only the set.
    menus.Register("View_Stats", [](MAINMENU& main) {
        main.HandOver(STATS_NAME, HandOverSlots::PathTeamAndGame);
    });
    menus.Register("View_Standings",
                   [](MAINMENU& main) { main.HandOver(TEAMSTAT_NAME, HandOverSlots::Path); });
}

} // namespace rinkwright::ui
