#pragma once

#include "rinkwright/frame/ui/window_system.h"
#include "rinkwright/frame/ui/windows/services.h"

#include <optional>
#include <string>

namespace rinkwright::ui {

class MAINMENU;

// The whole program above the toolkit: its seven windows, the shared slots, and the
// start-up: FRONTPG first, MAINMENU after a click on it.
class Program {
public:
    Program(Services& services, int screenWidth, int screenHeight,
            std::optional<std::string> startupKeyFile = std::nullopt);

    void Start();

    WindowSystem& Windows() { return windows_; }
    SharedSlots& Slots() { return slots_; }
    MAINMENU* MainMenu();

private:
    Services& services_;
    WindowSystem windows_;
    SharedSlots slots_;
    std::optional<std::string> startupKeyFile_;
};

} // namespace rinkwright::ui
