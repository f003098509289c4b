/*
 * Gives the windows opened from MAINMENU their common behaviour: a position chosen by placement_
 * and one way back. Loading sets the position and each activation may correct it. The return
 * command and closing the window both lead to Return, which unloads the window and shows MAINMENU.
 */
#include "rinkwright/frame/windows/secondary_windows.h"

#include "rinkwright/frame/toolkit/window_system.h"
#include "rinkwright/frame/windows/services.h"

#include <utility>

namespace rinkwright::ui {

SecondaryWindow::SecondaryWindow(WindowSystem& system, std::string name, std::string caption_,
                                 Rect size, Placement placement, std::string returnItem,
                                 std::string returnCaption)
    : Form(system, std::move(name), std::move(caption_), size), placement_(placement),
      returnItem_(returnItem) {
    icon = "window-icon";
    // The member returnItem_ already has its own copy, so the parameter can be moved from; OnEvent
    // compares menu events with that copy.
    AddMenu(std::move(returnItem), "", std::move(returnCaption));
}

void SecondaryWindow::Centre() {
    const int screenWidth = System().ScreenWidth();
    const int screenHeight = System().ScreenHeight();
    switch (placement_) {
    case Placement::CoverMainMenu:
        // On a screen of 19200 by 14400 this gives left (19200 - 8076) / 2 = 5562 and top (14400 -
        // 6480) / 2 = 3960.
        place.left = (screenWidth - MainMenuWidth) / 2;
        place.top = (screenHeight - MainMenuHeight) / 2;
        break;
    case Placement::CentreOnMainTop:
        place.left = (screenWidth - place.width) / 2;
        place.top = (screenHeight - MainMenuHeight) / 2;
        break;
    case Placement::OverMainMenu:
        place.left = (screenWidth - place.width) / 2;
        place.top = (screenHeight - place.height) / 2;
        break;
    }
}

void SecondaryWindow::OnLoad() {
    Centre();
}

void SecondaryWindow::OnActivate() {
    // EDITOR and TEAMSTAT take MAINMENU's place, STATS centres again: a main window the
    // user moved is covered, not uncovered.
    if (placement_ == Placement::CoverMainMenu) {
        // If MAINMENU is not loaded, the position set by OnLoad stays.
        if (const Form* main = System().Find(MAINMENU_NAME)) {
            place.left = main->place.left;
            place.top = main->place.top;
        }
    } else if (placement_ == Placement::CentreOnMainTop) {
        Centre();
    }
}

void SecondaryWindow::Return() {
    WindowSystem& system = System();
    system.Unload(Name());
    system.Show(MAINMENU_NAME);
}

void SecondaryWindow::OnEvent(const Event& event) {
    const bool returnCommand = event.kind == EventKind::Menu && event.source == returnItem_;
    if (returnCommand || event.kind == EventKind::Close) {
        Return();
    }
}

} // namespace rinkwright::ui
