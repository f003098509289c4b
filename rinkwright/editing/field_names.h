#pragma once

#include <optional>
#include <string_view>

namespace rinkwright {

// The field a name of the player table stands for, for this kind of player: "speed" is
// field 9 for a skater and 14 for a goalie. Case and the separators ' ', '-' and '_' do
// not matter ("shot power", "Shot_Power"); a number 0..75 names its own field.
std::optional<int> FieldByName(std::string_view name, bool goalie);

} // namespace rinkwright
