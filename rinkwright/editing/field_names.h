#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rinkwright {

// The field a name of the player table stands for, for this kind of player: "speed" is
// field 9 for a skater and 14 for a goalie. Case and the separators ' ', '-' and '_' do
// not matter ("shot power", "Shot_Power"); a number 0..75 names its own field.
std::optional<int> FieldByName(std::string_view name, bool goalie);

// What the window calls `field` for this kind of player, as a user reads it: the caption
// of its cell ("Shot Power", "Glove Left"), the statistics column in words ("Plus/minus"
// for "+/-"); a field no cell shows is described by what it holds.
std::string FieldLabel(int field, bool goalie);

// The statistics view a statistics field is shown in ("95-96 Season Stats"); empty for
// any other field.
std::string_view StatisticsViewOf(int field, bool goalie);

} // namespace rinkwright
