#pragma once

#include "rinkwright/editing/player_table.h"
#include "rinkwright/season/lines_record.h"

#include <array>

// Automatic lines for a freshly dressed squad (forwards on lines 1..16, defencemen on 17..25,
// goalies on 26..28, each in rating order).

namespace rinkwright {

// The work table T(1..28) of rows (index 0 unused, 0 = empty): T(1), T(2) centres of lines
// 1 and 2, T(3), T(4) their left wings, T(5), T(6) their right wings; T(7)..T(12) the same
// for lines 3 and 4; T(13)..T(18) the defence pairs; T(19)..T(25) the extra skaters;
// T(26)..T(28) the goalies.
using LineRoles = std::array<int, team_layout::kSquadLines + 1>;

// Takes the players out of `squad` into their roles: each pair of forward lines by
// position first, then the free roles from the remaining forwards in order; the six best
// defencemen in pairs in rating order; the rest as extras.
LineRoles AssignLineRoles(SquadLines& squad, const PlayerTable& table);

// Sets up the lines of the loaded team and puts the squad in its final order: lines 1..25
// centres, left wings, right wings, defencemen, then empty lines, each group in role order;
// the goalies on 26..28. The record names every player by his final squad line; a role
// nobody fills names the line of row 1 when he stands on lines 1..25, else line 1; bytes
// 55..62 are the extras and the third goalie, completed by the lowest lines named nowhere
// else, so they are always eight lines outside the line-up.
LinesRecord BuildLines(LoadedTeam& team);

} // namespace rinkwright
