/*
 * Ties the names FRONTPG and ABOUT to factories that build a new window each time they are called,
 * passing on the window system that calls them.
 */
#include "rinkwright/frame/windows/frame_windows.h"

#include "rinkwright/frame/toolkit/window_system.h"
#include "rinkwright/frame/windows/about.h"
#include "rinkwright/frame/windows/frontpg.h"
#include "rinkwright/frame/windows/services.h"

#include <memory>

namespace rinkwright::ui {

void RegisterFrameWindows(WindowSystem& windows) {
    windows.Register(FRONTPG_NAME,
                     [](WindowSystem& system) { return std::make_unique<FRONTPG>(system); });
    windows.Register(ABOUT_NAME,
                     [](WindowSystem& system) { return std::make_unique<ABOUT>(system); });
}

} // namespace rinkwright::ui
