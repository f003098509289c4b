#include "rinkwright/stats/stats.h"

#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/editing/menu_handlers.h"
#include "rinkwright/frame/toolkit/window_system.h"
#include "rinkwright/frame/windows/services.h"
#include "rinkwright/stats/stats_form.h"
#include "rinkwright/stats/teamstat_form.h"

#include <memory>

namespace rinkwright::ui {

void RegisterStats(WindowSystem& windows, Services& services, SharedSlots& slots,
                   MenuHandlers& menus) {
    // The statistics window works on its own copy of the loaded team, taken when "&Stats"
    // is chosen: what the main window holds then, saved or not.
    auto handedOver = std::make_shared<PlayerTable>();
    windows.Register(STATS_NAME, [&services, &slots, handedOver](WindowSystem& system) {
        return std::make_unique<STATS>(system, services, slots, *handedOver);
    });
    windows.Register(TEAMSTAT_NAME, [&services, &slots](WindowSystem& system) {
        return std::make_unique<TEAMSTAT>(system, services, slots);
    });
    // The statistics window shows the loaded team up to the game it has played; the
    // standings need only the set.
    menus.Register("View_Stats", [handedOver](MAINMENU& main) {
        *handedOver = main.Team().table;
        main.HandOver(STATS_NAME, HandOverSlots::PathTeamAndGame);
    });
    menus.Register("View_Standings",
                   [](MAINMENU& main) { main.HandOver(TEAMSTAT_NAME, HandOverSlots::Path); });
}

} // namespace rinkwright::ui
