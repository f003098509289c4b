#pragma once

#include "rinkwright/editing/player_table.h"

#include <string>

// What more than one of MAINMENU's menus needs to know of its controls (not for use
// outside MAINMENU's own files).

namespace rinkwright::ui {

inline constexpr int LeagueTeams = 26;
inline constexpr int LastLeagueTeam = 25;

// The controls of the trade view; hidden at every activation and in editor mode.
inline constexpr const char* TradeControls[] = {"Label42", "Label43", "List2",  "List3", "List4",
                                                "Combo2",  "Combo4",  "Image1", "Image2"};

inline std::string TradeCaption(int team) {
    return "Trade to " + std::string(TeamNameTable::DisplayName(team + 1)) + ":";
}

} // namespace rinkwright::ui
