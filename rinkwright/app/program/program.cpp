#include "rinkwright/frame/ui/windows/program.h"

#include "rinkwright/frame/ui/windows/about.h"
#include "rinkwright/frame/ui/windows/frontpg.h"
#include "rinkwright/frame/ui/windows/mainmenu.h"
#include "rinkwright/frame/ui/windows/secondary_windows.h"

namespace rinkwright::ui {

Program::Program(Services& services, int screenWidth, int screenHeight,
                 std::optional<std::string> startupKeyFile)
    : services_(services), windows_(screenWidth, screenHeight),
      startupKeyFile_(std::move(startupKeyFile)) {
    windows_.Register(FRONTPG_NAME,
                      [](WindowSystem& system) { return std::make_unique<FRONTPG>(system); });
    windows_.Register(MAINMENU_NAME, [this](WindowSystem& system) {
        return std::make_unique<MAINMENU>(system, services_, slots_, startupKeyFile_);
    });
    windows_.Register(ABOUT_NAME,
                      [](WindowSystem& system) { return std::make_unique<ABOUT>(system); });
    windows_.Register(EDITOR_NAME, MakeEDITOR);
    windows_.Register(STATS_NAME, MakeSTATS);
    windows_.Register(TEAMSTAT_NAME, MakeTEAMSTAT);
    windows_.Register(INJURY_NAME, MakeINJURY);
}

void Program::Start() {
    windows_.Load(FRONTPG_NAME);
    windows_.Show(FRONTPG_NAME);
}

MAINMENU* Program::MainMenu() {
    return windows_.FindAs<MAINMENU>(MAINMENU_NAME);
}

} // namespace rinkwright::ui
