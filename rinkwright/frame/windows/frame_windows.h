#pragma once

namespace rinkwright::ui {

class WindowSystem;

// Registers the frame's own windows by name: FRONTPG, the start-up window, and ABOUT.
void RegisterFrameWindows(WindowSystem& windows);

} // namespace rinkwright::ui
