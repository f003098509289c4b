#pragma once

namespace rinkwright::ui {

class MenuHandlers;
class WindowSystem;
struct Services;
struct SharedSlots;

// The statistics windows, STATS and TEAMSTAT (standings and schedule), registered by name
// with the window system, and the handlers of their MAINMENU items: "&Stats" and
// "&Standings" of the View menu. The windows read the set through `services` from the
// values MAINMENU copies into `slots`; both must outlive `windows`.
void RegisterStats(WindowSystem& windows, Services& services, SharedSlots& slots,
                   MenuHandlers& menus);

} // namespace rinkwright::ui
