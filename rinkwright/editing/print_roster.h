#pragma once

#include "rinkwright/editing/player_table.h"
#include "rinkwright/editing/report_file.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/toolkit/dialogs.h"

#include <string>

// "Roster" under "&Print": the loaded team's players sheet.

namespace rinkwright {

inline constexpr std::size_t kRosterNameWidth = 25;

// One player's line of the sheet, CR LF included: the name in 25 columns, height, weight
// and the shooting or catching hand.
std::string RosterLine(const PlayerRow& row);

// The sheet of team `currentTeam` (0..27) in Windows-1252 bytes, ending in CR LF. It lists
// the players a squad line or a farm slot holds: forwards, defencemen and goalies, each
// group in character order; a player without a first name or with no known position is
// left out.
std::string RosterSheet(const LoadedTeam& team, int currentTeam);

// The team's abbreviation in three characters (a two-letter one with its padding space)
// and "rost.txt": BOSrost.txt.
std::string RosterFileName(int currentTeam);

// The "Roster" command: the file-name prompt and the sheet written to the file named
// (never one of `openSet`'s files).
PrintResult PrintRoster(const LoadedTeam& team, int currentTeam, FileAccess& files,
                        ui::Dialogs& dialogs, const SetFiles* openSet);

} // namespace rinkwright
