#pragma once

#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/player_display.h"
#include "rinkwright/editing/player_table.h"
#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/toolkit/dialogs.h"

#include <cstdint>
#include <optional>
#include <string>

// "&Add new player": the scratch row, as the user set it up on an empty line or farm
// entry, becomes a player of the loaded team on the next spare key record of the set. He
// goes into the first free farm slot; nothing reaches the files before the team is saved.

namespace rinkwright {

// Whether the key file holds a prepared spare record at `offset`: a whole record inside
// the file that points to attribute, career and season records of its own.
bool IsPreparedSpareRecord(ByteView keyFile, std::uint32_t offset);

// Why the key record at `offset` cannot take a new player: it, or one of the attribute,
// career and season records it points to, is also a record of a player that a squad, a
// farm team or an all-star pool refers to, in the files or in `loaded` (team `team` as it
// is being edited). A sentence naming the first such player, or nothing when the record is
// spare. One pass over the set's pointers; the records they name are read once.
std::optional<std::string> SpareRecordInUse(const TeamFileViews& files, int team,
                                            const LoadedTeam& loaded, std::uint32_t offset);

// The row a new player takes: the first of rows 1..92 that no line or slot refers to and
// whose last name is empty, or failing that the first no line or slot refers to; 0 when
// every row is taken.
int NewPlayerRow(const LoadedTeam& team);

struct NewPlayer {
    enum Kind {
        Added,
        TeamFull,      // no free farm slot (told)
        NoSpareRecord, // no prepared record left, or the one there is in use (told)
        SpotTaken,     // a player is shown, not the scratch row (told)
        NoName,        // the first-name prompt was left empty
        Cancelled,     // the user answered Cancel; the scratch row keeps its contents
    } kind = Cancelled;
    int farmSlot = 0; // where he went, when added
    int row = 0;
};

// Adds the scratch row shown in `panels` (state.currentRow) to `team`, league team
// `teamIndex`. `files` are the set's files: the key file, where the spare records lie, and
// the team and farm files, whose players the spare record must not belong to. When no first
// name is shown the user is asked for the names as a click on the name panel asks.
NewPlayer AddNewPlayer(LoadedTeam& team, int teamIndex, DisplayState& state, PlayerPanels& panels,
                       const TeamFileViews& files, ui::Dialogs& dialogs);

} // namespace rinkwright
