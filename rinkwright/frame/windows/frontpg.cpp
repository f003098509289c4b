/*
 * Shows two framed pictures at start-up and waits for a click. Clicks on the form, a picture or a
 * panel all reach Form_Click, which replaces this window with MAINMENU, while closing the window
 * ends the program.
 */
#include "rinkwright/frame/windows/frontpg.h"

#include "rinkwright/frame/toolkit/window_system.h"
#include "rinkwright/frame/windows/services.h"

namespace rinkwright::ui {

namespace {
constexpr int Width = 6240;
constexpr int Height = 4680;
} // namespace

FRONTPG::FRONTPG(WindowSystem& system)
    : Form(system, FRONTPG_NAME, "Editor v1.0", {0, 0, Width, Height}) {
    icon = "window-icon";
    // Each picture leaves a border of 60 inside its panel: 60 + 5760 + 60 = 5880 across, and 60 +
    // 2760 + 60 = 2880 down for this one.
    AddControl(MakeControl("Panel3D1", ControlKind::Panel3D, {120, 120, 5880, 2880}));
    Control& title =
        AddControl(MakeControl("Image1", ControlKind::Picture, {60, 60, 5760, 2760}, "Panel3D1"));
    title.picture = "frontpg-title";
    title.stretch = true;
    AddControl(MakeControl("Panel3D2", ControlKind::Panel3D, {120, 3120, 5880, 1020}));
    Control& band =
        AddControl(MakeControl("Image2", ControlKind::Picture, {60, 60, 5760, 900}, "Panel3D2"));
    band.picture = "frontpg-band";
    band.stretch = true;
}

void FRONTPG::OnLoad() {
    place.left = (System().ScreenWidth() - place.width) / 2;
    place.top = (System().ScreenHeight() - place.height) / 2;
}

void FRONTPG::Form_Click() {
    WindowSystem& system = System();
    // This object outlives the call, since a window unloaded from its own handler is destroyed
    // only after the handler returns.
    system.Unload(FRONTPG_NAME);
    system.Load(MAINMENU_NAME);
    system.Show(MAINMENU_NAME);
}

void FRONTPG::OnEvent(const Event& event) {
    if (event.kind == EventKind::Close) {
        System().End();
        return;
    }
    if (event.kind != EventKind::Click) {
        return;
    }
    if (event.source.empty()) {
        Form_Click();
    } else if (event.source == "Image1") {
        Image1_Click();
    } else if (event.source == "Image2") {
        Image2_Click();
    } else if (event.source == "Panel3D1") {
        Panel3D1_Click();
    } else if (event.source == "Panel3D2") {
        Panel3D2_Click();
    }
}

} // namespace rinkwright::ui
