#pragma once

#include "rinkwright/editing/menu_handlers.h"
#include "rinkwright/frame/toolkit/window_system.h"
#include "rinkwright/frame/windows/services.h"

#include <optional>
#include <string>

namespace rinkwright::ui {

class MAINMENU;

// The whole program above the toolkit: every subsystem's windows and MAINMENU's items
// registered, the shared slots, and the start-up: FRONTPG first, MAINMENU after a click
// on it.
class Program {
public:
    Program(Services& services, int screenWidth, int screenHeight,
            std::optional<std::string> startupKeyFile = std::nullopt);

    void Start();

    WindowSystem& Windows() { return windows_; }
    SharedSlots& Slots() { return slots_; }
    MAINMENU* MainMenu();

private:
    WindowSystem windows_;
    SharedSlots slots_;
    MenuHandlers menus_;
};

} // namespace rinkwright::ui
