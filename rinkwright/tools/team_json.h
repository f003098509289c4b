#pragma once

#include "rinkwright/editing/player_table.h"

#include <string>

namespace rinkwright {

// The loaded team as one line of JSON: team, current game, free pointer, the squad and
// farm maps, and every row a line or slot refers to with its fields, names (UTF-8) and
// pointer texts as hex.
std::string TeamJson(int team, int currentGame, const LoadedTeam& loaded);

} // namespace rinkwright
