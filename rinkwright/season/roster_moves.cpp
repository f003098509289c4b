/*
 * Rearranges one team and saves it, keeping the caller's team and the injury lists in step with
 * what reached the files. RunRosterMoves works on a copy: RosterMoves rates, sorts, dresses,
 * renumbers and builds the lines, then SaveArrangedTeam plans the writes, applies them and reports
 * changed values. The caller's team is replaced only after a successful save, and after a refusal
 * or a failed save the injury lists go back to the mark taken at the start.
 */
#include "rinkwright/season/roster_moves.h"

#include "rinkwright/editing/transactions.h"
#include "rinkwright/frame/records/team_layout.h"
#include "rinkwright/season/auto_lines.h"

namespace rinkwright {
namespace {

// Dressing fails only when the skater lines cannot be filled with fit skaters and more
// than the farm-team's places are left: say so with the team's own numbers.
std::string NotDressedNote(const LoadedTeam& team, int teamIndex) {
    // RosterMoves calls this with the copy RateRows has been through, so finished injuries are
    // already 0 and a value above 0 means a player who is still out. Fit goalies count among the
    // players but not among the fit skaters.
    const LiveRows live = FindLiveRows(team);
    int players = 0;
    int injured = 0;
    int fitSkaters = 0;
    for (int row = kFirstSquadRow; row <= kLastFarmRow; ++row) {
        if (!live[static_cast<std::size_t>(row)]) {
            continue;
        }
        const PlayerRow& p = team.table[row];
        ++players;
        if (p.fields[field::kInjury] > 0) {
            ++injured;
        } else if (p.fields[field::kPosition] != 0 && !p.IsGoalie()) {
            ++fitSkaters;
        }
    }
    return std::string(TeamNameTable::DisplayName(teamIndex + 1)) + ": " + std::to_string(injured) +
           " of its " + std::to_string(players) + " players are injured and only " +
           std::to_string(fitSkaters) + " fit skaters are left for the " +
           std::to_string(team_layout::kSkaterLines) +
           " skater lines, so more players stay off the squad than the farm-team's " +
           std::to_string(FarmSlots::size()) + " places hold; the team was not rearranged.";
}

} // namespace

RosterMovesResult RosterMoves(LoadedTeam& team, int teamIndex, int currentGame,
                              const SelectionWeights& weights, InjuryLists& lists,
                              Reseeder& reseeder) {
    RosterMovesResult result;
    // Every step changes this copy, so a refusal leaves the caller's rows without even the healed
    // injuries and new classes.
    LoadedTeam work = team;
    std::vector<std::string> injured;
    std::vector<SelectionEntry> entries = RateRows(work, teamIndex, currentGame, weights, injured);
    // The lines join the lists before it is known whether the team can be dressed, so a caller
    // that wants them gone after a refusal has to roll the lists back itself, as RunRosterMoves
    // does.
    for (std::string& line : injured) {
        lists.AddAll(std::move(line));
    }
    // DressTeam fills the squad in the order of the entries, so they must be sorted first.
    SortEntries(entries);
    if (!DressTeam(work, entries)) {
        result.note = NotDressedNote(work, teamIndex);
        return result;
    }
    // The numbers are compared across the squad, so this has to follow DressTeam, which decides
    // who is in it.
    result.renumbered = FixJerseyNumbers(work, teamIndex, reseeder);
    result.lines = BuildLines(work);
    team = std::move(work);
    result.arranged = true;
    return result;
}

std::optional<SavePlan> PlanTeamSave(const Bytes& keyFile, int teamIndex, const LoadedTeam& team,
                                     const LinesRecord* lines, ui::Dialogs& dialogs) {
    std::optional<SavePlan> plan = PlanSave(keyFile, teamIndex, team, dialogs);
    if (plan && lines != nullptr) {
        const auto twice = lines->Twice();
        // The plan gets its own copy of the 124 bytes, because the array lives only to the end of
        // this block while the plan is returned.
        plan->writes.insert(plan->writes.begin(),
                            FileWrite{SetFile::Team,
                                      team_layout::BytePosition(teamIndex, team_layout::kLinesByte),
                                      Bytes(twice.begin(), twice.end())});
    }
    return plan;
}

void TellAdjustments(const SavePlan& plan, ui::Dialogs& dialogs) {
    if (plan.adjustments.empty()) {
        return;
    }
    std::string text = "Some values did not fit the database and were changed:";
    for (const std::string& a : plan.adjustments) {
        text += "\r\n" + a + ".";
    }
    dialogs.Message(text, "Values changed", ui::MessageStyle::OkQuestion);
}

bool SaveArrangedTeam(const SetFiles& set, int teamIndex, LoadedTeam& team,
                      const LinesRecord* lines, ui::Dialogs& dialogs) {
    auto key = set.ReadAll(SetFile::Key);
    if (!key) {
        dialogs.Message("The team could not be saved: " + key.error().message + ".", "Save team",
                        ui::MessageStyle::OkStop);
        return false;
    }
    std::optional<SavePlan> plan = PlanTeamSave(*key, teamIndex, team, lines, dialogs);
    if (!plan) {
        return false;
    }
    if (auto st = ApplyPlan(set, *plan); !st) {
        dialogs.Message("The team could not be saved completely: " + st.error().message + ".",
                        "Save team", ui::MessageStyle::OkStop);
        return false;
    }
    // The plan's rows can differ from the ones passed in where values were changed to fit, so they
    // are taken over once the write has succeeded.
    team.table = plan->table;
    TellAdjustments(*plan, dialogs);
    return true;
}

RosterMovesCommand RunRosterMoves(const SetFiles& set, int teamIndex, int currentGame,
                                  LoadedTeam& team, const SelectionWeights& weights,
                                  InjuryLists& lists, Reseeder& reseeder, ui::Dialogs& dialogs,
                                  ui::BusyPointer& pointer) {
    ui::Hourglass busy(pointer);
    RosterMovesCommand command;
    LoadedTeam work = team;
    // The mark has to be taken before RosterMoves adds its lines; both failure paths below return
    // to it.
    const InjuryLists::Mark before = lists.Now();
    command.moves = RosterMoves(work, teamIndex, currentGame, weights, lists, reseeder);
    if (!command.moves.arranged) {
        // Nothing is saved, so nothing joins the list of all injuries.
        lists.RollBack(before);
        dialogs.Message(command.moves.note, "Roster moves", ui::MessageStyle::OkStop);
        return command;
    }
    command.saved = SaveArrangedTeam(set, teamIndex, work, &command.moves.lines, dialogs);
    if (command.saved) {
        team = std::move(work);
    } else {
        lists.RollBack(before);
    }
    return command;
}

} // namespace rinkwright
