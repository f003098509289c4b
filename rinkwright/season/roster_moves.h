#pragma once

#include "rinkwright/editing/player_table.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/toolkit/dialogs.h"
#include "rinkwright/season/injuries.h"
#include "rinkwright/season/lines_record.h"
#include "rinkwright/season/roster.h"
#include "rinkwright/season/selection.h"

#include <optional>
#include <string>

// "&Roster moves": the whole rearrangement of one computer-operated team.

namespace rinkwright {

struct RosterMovesResult {
    // false: the team was left exactly as it was, and `note` says why.
    bool arranged = false;
    LinesRecord lines;
    int renumbered = 0;
    std::string note;
};

// Heals finished injuries, recomputes classes, rates, sorts and dresses the players, fixes
// the jersey numbers and sets up the lines, leaving the squad in its final order (by
// position) and the lines record naming final squad lines: ready to be saved as it is.
// Every injured player found is appended to `lists.all`, also when the players cannot be
// dressed and the team stays as it was: his injury is still in the team's rows.
RosterMovesResult RosterMoves(LoadedTeam& team, int teamIndex, int currentGame,
                              const SelectionWeights& weights, InjuryLists& lists,
                              Reseeder& reseeder);

// Everything a team's save writes, with the lines record (both copies, one write) first
// when given. Nothing when the save is refused; `dialogs` has said why.
std::optional<SavePlan> PlanTeamSave(const Bytes& keyFile, int teamIndex, const LoadedTeam& team,
                                     const LinesRecord* lines, ui::Dialogs& dialogs);

// Tells the user about values a save had to change to fit their bytes, as "&Save team"
// does.
void TellAdjustments(const SavePlan& plan, ui::Dialogs& dialogs);

// Plans and writes one team (and its lines) into the open set; on success `team` takes the
// rows as saved. A refusal or failed write has been told to the user.
bool SaveArrangedTeam(const SetFiles& set, int teamIndex, LoadedTeam& team,
                      const LinesRecord* lines, ui::Dialogs& dialogs);

struct RosterMovesCommand {
    bool saved = false;
    RosterMovesResult moves;
    // The window selects the team again in Combo1, which reloads it from the files (also
    // after a refusal: the files then still hold the old team).
    bool reloadTeam = true;
};

// The menu item on the loaded team, with the hourglass while it runs. `team` changes only
// when the arranged team was saved.
RosterMovesCommand RunRosterMoves(const SetFiles& set, int teamIndex, int currentGame,
                                  LoadedTeam& team, const SelectionWeights& weights,
                                  InjuryLists& lists, Reseeder& reseeder, ui::Dialogs& dialogs,
                                  ui::BusyPointer& pointer);

} // namespace rinkwright
