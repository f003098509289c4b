#pragma once

#include "rinkwright/editing/player_table.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/toolkit/dialogs.h"

#include <cstdint>

// "&Name as All-Star": a league team's player onto his conference's all-star team. The
// all-star team takes its own copy of his key record from the pool of spare key records
// the set keeps in the all-star team's farm block; the copy shares his attribute, career
// and season records. Works on the files at once and leaves the loaded team alone.

namespace rinkwright {

// The all-star team of a league team's conference: 26 West, 27 East; -1 for a team that
// is not a league team.
int AllStarTeamOf(int team);

struct AllStarNaming {
    enum Kind {
        Named,
        NoPlayer,      // the shown player has no first name: nothing happens
        NotSaved,      // not a player the files hold yet (refused, told)
        Declined,      // the user answered No
        LinesFull,     // no empty line of his kind on the all-star team (told)
        PoolExhausted, // every pool pointer used up (told)
        Failed,        // the files could not be read or written (told)
    } kind = NoPlayer;
    int allStarTeam = 0;
    int line = 0;     // the all-star squad line that now holds him
    int poolSlot = 0; // the pool entry that was used up
};

// Names `player`, a player of league team `team` whose loaded team's free pointer is
// `keyFreePointer` (a player added since the last save sits on a spare record between the
// files' free pointer and this one, and is refused until the team is saved). The writes are made in
// this order, as one plan: the all-star squad line takes the pool pointer, the pool entry is
// emptied, bytes 2 to 60 of the pool's key record take the player's key record as a save of the
// player would build it (byte 1, the record's team, stays).
AllStarNaming NameAsAllStar(const SetFiles& set, int team, const PlayerRow& player,
                            std::uint32_t keyFreePointer, ui::Dialogs& dialogs);

} // namespace rinkwright
