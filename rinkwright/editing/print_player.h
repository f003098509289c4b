#pragma once

#include "rinkwright/editing/player_table.h"
#include "rinkwright/editing/report_file.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/toolkit/dialogs.h"

#include <optional>
#include <string>

// "Player" under "&Print": a plain-text card of the shown player.

namespace rinkwright {

// A whole number as the card and the roster print it: a space before a value that is not
// negative, the minus sign otherwise (" 200", "-3").
std::string LeadingSpaceNumber(int value);

// The card of `row` in the set's Windows-1252 bytes, every line ending in CR LF; nothing
// when the player has neither a first nor a last name.
std::optional<std::string> PlayerCard(const PlayerRow& row);

// The name the card is offered under: the first name's initial, "_", the last name cut to
// six characters and then to what comes before its first space, ".txt" (Windows-1252).
std::string PlayerCardFileName(const PlayerRow& row);

// The "Player" command on the shown row: nothing at all for a row without names,
// otherwise the file-name prompt and the card written to the file named (never one of
// `openSet`'s files).
PrintResult PrintPlayer(const PlayerRow& shown, FileAccess& files, ui::Dialogs& dialogs,
                        const SetFiles* openSet);

} // namespace rinkwright
