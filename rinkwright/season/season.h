#pragma once

namespace rinkwright::ui {

class MenuHandlers;
class WindowSystem;
struct Services;
struct SharedSlots;

// The season tools' windows, EDITOR (lines) and INJURY (the injury report), registered by
// name with the window system, and the handlers of their MAINMENU items: "&Calculate
// injury" and "&Reset injury" (Transactions), "&Lines" and "&Injuries" (View), "&Roster
// moves" and "&League transactions" (Simulate), Enabled, Random and "Frequency"
// (Control, Injuries). What they keep while the program runs lives with the handlers.
void RegisterSeason(WindowSystem& windows, MenuHandlers& menus, Services& services,
                    SharedSlots& slots);

} // namespace rinkwright::ui
