// MAINMENU's View and About menus. ABOUT belongs to the frame and is opened here; the View
// items open the windows of the season tools and the statistics, whose subsystems
// register what the items do.

#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/frame/toolkit/window_system.h"

#include <string>

namespace rinkwright::ui {

void MainMenuView::About_the_editor_Click() {
    w_.System().Hide(MAINMENU_NAME);
    w_.System().Load(ABOUT_NAME);
    w_.System().Show(ABOUT_NAME);
}

bool MainMenuView::Registered(const std::string& item) {
    const MenuHandlers::Handler* handler = w_.menus_.Find(item);
    if (handler == nullptr) {
        return false;
    }
    (*handler)(w_);
    return true;
}

} // namespace rinkwright::ui
