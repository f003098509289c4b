/*
 * Builds a window with one panel that holds a picture and five captions saying what the program is
 * for. The constructor lays it out and loading centres it. The events that OnEvent accepts all end
 * in Close, which swaps the window for MAINMENU.
 */
#include "rinkwright/frame/windows/about.h"

#include "rinkwright/frame/toolkit/window_system.h"
#include "rinkwright/frame/windows/services.h"

namespace rinkwright::ui {

namespace {
constexpr int Width = 5760;
constexpr int Height = 3960;

void SetText(Control& label, std::string caption, double points = 7.8) {
    label.caption = std::move(caption);
    label.alignment = Alignment::Center;
    label.font.points = points;
}
} // namespace

ABOUT::ABOUT(WindowSystem& system)
    : Form(system, ABOUT_NAME, "About the editor v1.0", {0, 0, Width, Height}) {
    icon = "window-icon";
    AddControl(MakeControl("Panel3D1", ControlKind::Panel3D, {120, 120, 5400, 3240}));
    Control& picture =
        AddControl(MakeControl("Image1", ControlKind::Picture, {2340, 120, 720, 720}, "Panel3D1"));
    picture.picture = "window-icon";
    picture.stretch = true;
    // The labels start at 120 and are 5160 wide, which leaves the same margin on the right of the
    // panel: 120 + 5160 + 120 = 5400.
    SetText(
        AddControl(MakeControl("Label1", ControlKind::Label, {120, 960, 5160, 312}, "Panel3D1")),
        "This is an editor for EA Sports NHL Hockey 96.", 9.6);
    SetText(
        AddControl(MakeControl("Label3", ControlKind::Label, {120, 1440, 5160, 480}, "Panel3D1")),
        "Rinkwright is an independent program. It is not made, endorsed or supported by the "
        "publisher of the game.");
    SetText(
        AddControl(MakeControl("Label6", ControlKind::Label, {120, 2040, 5160, 252}, "Panel3D1")),
        "Keep a copy of your database set before you edit it.");
    SetText(
        AddControl(MakeControl("Label9", ControlKind::Label, {120, 2400, 5160, 252}, "Panel3D1")),
        "Every change since opening can be undone with File, Undo changes.");
    SetText(
        AddControl(MakeControl("Label2", ControlKind::Label, {120, 2880, 5160, 252}, "Panel3D1")),
        "Click anywhere to return to the editor.");
}

void ABOUT::Centre() {
    // Horizontally by its own width, vertically by MAINMENU's height: it sits where the
    // main window's top part was.
    place.left = (System().ScreenWidth() - place.width) / 2;
    // On a screen of 19200 by 14400 the window lands at left (19200 - 5760) / 2 = 6720 and top
    // (14400 - 6480) / 2 = 3960.
    place.top = (System().ScreenHeight() - MainMenuHeight) / 2;
}

void ABOUT::OnLoad() {
    Centre();
}

void ABOUT::Form_Click() {
    Centre();
    Close();
}

void ABOUT::Close() {
    WindowSystem& system = System();
    // Unloading from inside a handler puts off the destruction of this object until the handler
    // has returned, so MAINMENU can still be shown from here.
    system.Unload(ABOUT_NAME);
    system.Show(MAINMENU_NAME);
}

void ABOUT::OnEvent(const Event& event) {
    if (event.kind == EventKind::Close) {
        Close();
        return;
    }
    if (event.kind == EventKind::DragDrop && event.source == "Panel3D1") {
        Panel3D1_DragDrop();
        return;
    }
    if (event.kind != EventKind::Click) {
        return;
    }
    if (event.source.empty()) {
        Form_Click();
    } else if (event.source == "Image1") {
        Image1_Click();
    } else if (event.source.rfind("Label", 0) == 0) {
        // Searching at position 0 only tests how the name begins, so Label1 and Label9 both come
        // here.
        Label_Click();
    }
}

} // namespace rinkwright::ui
