#pragma once

#include "rinkwright/editing/player_table.h"
#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/key_file.h"
#include "rinkwright/frame/records/record_index.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/toolkit/dialogs.h"

#include <cstdint>
#include <string>
#include <vector>

// "&Save team": the loaded team back into the open set.

namespace rinkwright {

// The list selections of the main window, as the save remembers and restores them.
struct SaveSelection {
    int squadLine = 0;       // List1's line 1..28, 0 when none is selected
    int farmEntry = 0;       // Combo3's entry 1..64, 0 when none is selected
    bool farmActive = false; // the farm list was used last
};

struct SaveResult {
    bool written = false; // false: refused or failed, and the user was told why
    // What the window selects again, and the row that selection shows.
    SaveSelection reselect;
    int currentRow = 0;
};

// The squad minimums of a league team; shows the message and returns false when the
// squad is short. All-star teams have none.
bool CheckSquadMinimums(int team, const LoadedTeam& loaded, ui::Dialogs& dialogs);

// One positioned write of the save, in the order the save makes it.
struct FileWrite {
    SetFile file;
    std::uint64_t position = 0; // 1-based
    Bytes bytes;
};

// Everything a save writes, worked out before the first byte is written.
struct SavePlan {
    std::vector<FileWrite> writes;
    PlayerTable table; // the rows as they are once saved
    // Values that did not fit their bytes, said in words for the user.
    std::vector<std::string> adjustments;
};

// Works out the save of `loaded` as team `team` against the set's key file (whose records
// tell how much room each record has). Nothing when the save must be refused: the squad is
// short, or a record has no room for the layout the player now needs; `dialogs` has then
// said why. Shows nothing and writes nothing otherwise.
std::optional<SavePlan> PlanSave(const Bytes& keyFile, int team, const LoadedTeam& loaded,
                                 ui::Dialogs& dialogs);
// The same against the open set's record index.
std::optional<SavePlan> PlanSave(const RecordIndex& index, int team, const LoadedTeam& loaded,
                                 ui::Dialogs& dialogs);

// Adds the writes of a plan to an operation; stops at the first that fails.
Status ApplyPlan(SetTransaction& tx, const SavePlan& plan);
// The plan as one operation of its own: all of it lands or none.
Status ApplyPlan(const SetFiles& set, const SavePlan& plan);

// The 60-byte key record a save writes for `row` as a player of team `team`: names cut to
// their fields, values held to their bytes, empty carried fields as "NONE". Nothing when
// the row has no complete set of record pointers or a carried field is not 4 bytes long.
std::optional<KeyRecordBytes> SavedKeyRecord(PlayerRow row, int team);

// The whole save: plan, write, tell the user about adjusted values, and say what to select
// again. On a refusal nothing is written and `loaded` is unchanged.
SaveResult SaveTeam(const SetFiles& set, int team, LoadedTeam& loaded,
                    const SaveSelection& selection, ui::Dialogs& dialogs);

} // namespace rinkwright
