#pragma once

#include <memory>

namespace rinkwright::ui {

class Form;
class MenuHandlers;
class WindowSystem;

// The season tools' windows, EDITOR (lines) and INJURY (the injury report), registered by
// name with the window system, and the handlers of their MAINMENU items: "&Lines" and
// "&Injuries" of the View menu.
void RegisterSeason(WindowSystem& windows, MenuHandlers& menus);

std::unique_ptr<Form> MakeEDITOR(WindowSystem& system);
std::unique_ptr<Form> MakeINJURY(WindowSystem& system);

} // namespace rinkwright::ui
