/*
 * Registers the subsystems' windows with one window system, giving the main menu, season and
 * statistics the same slots and menu handlers, and then brings up the first window.
 */
#include "rinkwright/app/program/program.h"

#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/frame/windows/frame_windows.h"
#include "rinkwright/season/season.h"
#include "rinkwright/stats/stats.h"

namespace rinkwright::ui {

Program::Program(Services& services, int screenWidth, int screenHeight,
                 std::optional<std::string> startupKeyFile)
    : windows_(screenWidth, screenHeight) {
    RegisterFrameWindows(windows_);
    // The key file goes to the main menu alone, so it can be moved.
    RegisterMainMenu(windows_, services, slots_, menus_, std::move(startupKeyFile));
    RegisterSeason(windows_, menus_, services, slots_);
    RegisterStats(windows_, services, slots_, menus_);
}

void Program::Start() {
    windows_.Load(FRONTPG_NAME);
    windows_.Show(FRONTPG_NAME);
}

MAINMENU* Program::MainMenu() {
    return windows_.FindAs<MAINMENU>(MAINMENU_NAME);
}

} // namespace rinkwright::ui
