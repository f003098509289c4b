#pragma once

#include "rinkwright/editing/player_table.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/frame/toolkit/dialogs.h"

// "&Sort by position": skater lines in the order centres, left wings, right wings,
// defencemen, then anyone else, then the empty lines.

namespace rinkwright {

// Reorders squad lines 1..25 of `loaded` and translates `lines` (which names players by
// their line in the files, that is by row - 1) to the new lines. A centre without a first
// name counts as an empty line and loses his position code. A player whose position fits
// no group (a goalie on a skater line) follows the defencemen, so nobody leaves the squad.
void SortSquadByPosition(LoadedTeam& loaded, LinesBlock& lines);

struct SortResult {
    bool saved = false; // lines block and team written
    SaveResult save;
    // The window selects the team again in Combo1, which reloads it from the files.
    bool reselectTeam = false;
};

// The whole command: read the lines block, sort, and — only when the team can be saved —
// write the lines block twice and save the team. On a refusal nothing is written and
// `loaded` is as it was.
SortResult SortByPosition(const SetFiles& set, int team, LoadedTeam& loaded,
                          const SaveSelection& selection, ui::Dialogs& dialogs);

} // namespace rinkwright
