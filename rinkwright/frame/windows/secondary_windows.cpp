#include "rinkwright/frame/ui/windows/secondary_windows.h"

#include "rinkwright/frame/ui/window_system.h"
#include "rinkwright/frame/ui/windows/services.h"

#include <memory>

namespace rinkwright::ui {

SecondaryWindow::SecondaryWindow(WindowSystem& system, std::string name, std::string caption_,
                                 Rect size, Placement placement, std::string returnItem,
                                 std::string returnCaption)
    : Form(system, std::move(name), std::move(caption_), size), placement_(placement),
      returnItem_(returnItem) {
    icon = "window-icon";
    AddMenu(std::move(returnItem), "", std::move(returnCaption));
}

void SecondaryWindow::Centre() {
    const int screenWidth = System().ScreenWidth();
    const int screenHeight = System().ScreenHeight();
    switch (placement_) {
    case Placement::CoverMainMenu:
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

std::unique_ptr<Form> MakeEDITOR(WindowSystem& system) {
    return std::make_unique<SecondaryWindow>(
        system, EDITOR_NAME, "Even Strength", Rect{0, 0, MainMenuWidth, MainMenuHeight},
        SecondaryWindow::Placement::CoverMainMenu, "Cancel", "&Cancel");
}

std::unique_ptr<Form> MakeSTATS(WindowSystem& system) {
    return std::make_unique<SecondaryWindow>(system, STATS_NAME, "", Rect{0, 0, 9000, 6480},
                                             SecondaryWindow::Placement::CentreOnMainTop,
                                             "Main_Menu", "&Main Menu");
}

std::unique_ptr<Form> MakeTEAMSTAT(WindowSystem& system) {
    return std::make_unique<SecondaryWindow>(
        system, TEAMSTAT_NAME, "Current NHL Standings", Rect{0, 0, MainMenuWidth, MainMenuHeight},
        SecondaryWindow::Placement::CoverMainMenu, "Main_Menu", "&Main Menu");
}

std::unique_ptr<Form> MakeINJURY(WindowSystem& system) {
    return std::make_unique<SecondaryWindow>(
        system, INJURY_NAME, "Injury Report", Rect{0, 0, 6000, 4800},
        SecondaryWindow::Placement::OverMainMenu, "Main_Menu", "&Main Menu");
}

} // namespace rinkwright::ui
