#pragma once

#include <memory>

namespace rinkwright::ui {

class Form;
class MenuHandlers;
class WindowSystem;

// The statistics windows, STATS and TEAMSTAT (standings and schedule), registered by name
// with the window system, and the handlers of their MAINMENU items: "&Stats" and
// "&Standings" of the View menu.
void RegisterStats(WindowSystem& windows, MenuHandlers& menus);

std::unique_ptr<Form> MakeSTATS(WindowSystem& system);
std::unique_ptr<Form> MakeTEAMSTAT(WindowSystem& system);

} // namespace rinkwright::ui
