#pragma once

#include "rinkwright/frame/toolkit/dialogs.h"
#include "rinkwright/frame/toolkit/random.h"

#include <cstdint>
#include <string>

namespace rinkwright {
class FileAccess;
}

namespace rinkwright::ui {

// The outside world as every window sees it.
struct Services {
    Dialogs& dialogs;
    BusyPointer& pointer;
    Random& random;
    Clock& clock;
    FileAccess& files;
};

// The values MAINMENU copies for the window it opens next.
struct SharedSlots {
    std::string DatabasePath;
    std::int16_t CurrentTeam = 0;
    std::int16_t CurrentGame = 0;
};

inline constexpr const char* FRONTPG_NAME = "FRONTPG";
inline constexpr const char* MAINMENU_NAME = "MAINMENU";
inline constexpr const char* ABOUT_NAME = "ABOUT";
inline constexpr const char* EDITOR_NAME = "EDITOR";
inline constexpr const char* STATS_NAME = "STATS";
inline constexpr const char* TEAMSTAT_NAME = "TEAMSTAT";
inline constexpr const char* INJURY_NAME = "INJURY";

// MAINMENU's size: the windows that cover it or centre on it need it before it is loaded.
inline constexpr int MainMenuWidth = 8076;
inline constexpr int MainMenuHeight = 6480;

} // namespace rinkwright::ui
