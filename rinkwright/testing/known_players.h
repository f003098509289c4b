#pragma once

#include "rinkwright/editing/player_table.h"

#include <filesystem>
#include <functional>

// A player whose printed card is written out by hand, and the way to put him into a set
// on disk before a window opens it.

namespace rinkwright::ui::testing {

// Turns the goalie on squad line `line` into Kari Lehtonen, number 35, 73 inches, 190
// pounds, an established player catching left, with every rating the card prints chosen.
void MakeKnownGoalie(LoadedTeam& team, int line);

// The card of that goalie, byte for byte.
extern const char* const kKnownGoalieCard;

// Loads team `team` of the set of `keyFile`, lets `change` edit it, and saves it back;
// false when the load or the save fails or the save says anything.
bool ReshapeTeam(const std::filesystem::path& keyFile, int team,
                 const std::function<void(LoadedTeam&)>& change);

} // namespace rinkwright::ui::testing
