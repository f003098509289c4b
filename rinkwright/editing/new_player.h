#pragma once

#include "rinkwright/editing/player_display.h"
#include "rinkwright/editing/player_table.h"
#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/toolkit/dialogs.h"

#include <cstdint>

// "&Add new player": the scratch row, as the user set it up on an empty line or farm
// entry, becomes a player of the loaded team on the next spare key record of the set. He
// goes into the first free farm slot; nothing reaches the files before the team is saved.

namespace rinkwright {

// Whether the key file holds a prepared spare record at `offset`: a whole record inside
// the file that points to attribute, career and season records of its own.
bool IsPreparedSpareRecord(const Bytes& keyFile, std::uint32_t offset);

// The row a new player takes: the first of rows 1..92 that no line or slot refers to and
// whose last name is empty, or failing that the first no line or slot refers to; 0 when
// every row is taken.
int NewPlayerRow(const LoadedTeam& team);

struct NewPlayer {
    enum Kind {
        Added,
        TeamFull,      // no free farm slot (told)
        NoSpareRecord, // the key file has no prepared record left (told)
        SpotTaken,     // a player is shown, not the scratch row (told)
        NoName,        // the first-name prompt was left empty
        Cancelled,     // the user answered Cancel; the scratch row keeps its contents
    } kind = Cancelled;
    int farmSlot = 0; // where he went, when added
    int row = 0;
};

// Adds the scratch row shown in `panels` (state.currentRow) to `team`. `keyFile` is the
// set's key file, where the spare records lie. When no first name is shown the user is
// asked for the names as a click on the name panel asks.
NewPlayer AddNewPlayer(LoadedTeam& team, DisplayState& state, PlayerPanels& panels,
                       const Bytes& keyFile, ui::Dialogs& dialogs);

} // namespace rinkwright
