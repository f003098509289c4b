#pragma once

#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/player_table.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/records/team_layout.h"
#include "rinkwright/frame/toolkit/dialogs.h"
#include "rinkwright/season/injuries.h"
#include "rinkwright/season/lines_record.h"
#include "rinkwright/season/selection.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// "&League transactions": every league team in turn is loaded, injured, and — when the
// computer coaches it — rearranged, then saved.

namespace rinkwright {

// Where the league run reads teams from and saves them to. A save that is refused or fails
// has told the user and returns false; on success `team` holds the rows as saved.
class LeagueStore {
public:
    virtual ~LeagueStore() = default;
    virtual Status Load(int teamIndex, LoadedTeam& into, int& currentGame) = 0;
    virtual bool Save(int teamIndex, LoadedTeam& team, const LinesRecord* lines,
                      ui::Dialogs& dialogs) = 0;
};

// The set's files held in memory: a load reads them, a save changes them. Every write is
// kept, in order, when asked.
class MemoryLeagueStore : public LeagueStore {
public:
    explicit MemoryLeagueStore(TeamFiles files, bool keepWrites = false)
        : files_(std::move(files)), keepWrites_(keepWrites) {}

    Status Load(int teamIndex, LoadedTeam& into, int& currentGame) override;
    bool Save(int teamIndex, LoadedTeam& team, const LinesRecord* lines,
              ui::Dialogs& dialogs) override;

    const TeamFiles& Files() const { return files_; }
    const std::vector<FileWrite>& Writes() const { return writes_; }

protected:
    // Called with each save's writes before they reach the memory copy.
    virtual Status Commit(const SavePlan&) { return Ok(); }

private:
    TeamFiles files_;
    bool keepWrites_;
    std::vector<FileWrite> writes_;
};

// The open set, read once; each team's save is written through to the set as it is made.
class SetLeagueStore final : public MemoryLeagueStore {
public:
    static Result<std::unique_ptr<SetLeagueStore>> Open(const SetFiles& set);

protected:
    Status Commit(const SavePlan& plan) override { return ApplyPlan(set_, plan); }

private:
    SetLeagueStore(const SetFiles& set, TeamFiles files)
        : MemoryLeagueStore(std::move(files)), set_(set) {}
    const SetFiles& set_;
};

// Writes into the in-memory copy of a set's files; fails for a file a team save never
// touches or a write that would start past a file's end.
Status ApplyWrite(TeamFiles& files, const FileWrite& write);

// `PlayerOperatedTeams`: a league team has a human coach when the settings file names one.
using PlayerOperatedTeams = std::array<bool, team_layout::kLeagueTeams>;
Result<PlayerOperatedTeams> ReadPlayerOperatedTeams(const ByteReader& settingsFile);
Result<PlayerOperatedTeams> ReadPlayerOperatedTeams(const SetFiles& set);

struct TeamRun {
    int team = 0;
    bool playerOperated = false;
    bool loaded = false;
    int injured = 0;       // created by this run
    bool arranged = false; // computer team dressed and given lines
    bool saved = false;
    std::string note; // what went wrong, for the user
};

struct LeagueRunReport {
    std::vector<TeamRun> teams;
    int latestDropped = 0; // injuries the latest list had no room for
    // One line per problem, for a message at the end or the command line.
    std::vector<std::string> Notes() const;
};

// The run over teams 0..25 (the all-star teams are left alone): empties both injury lists,
// unchecks Random, and leaves LatestInjuryCount at 0 when done.
LeagueRunReport LeagueRun(LeagueStore& store, const PlayerOperatedTeams& playerOperated,
                          InjurySettings& settings, InjuryLists& lists,
                          const SelectionWeights& weights, ui::Dialogs& dialogs,
                          Reseeder& reseeder);

inline constexpr std::string_view kLeagueRunCaption = "Automatic Team-Selection";
std::string LeagueRunQuestion(bool injuriesEnabled);

// The menu item: asks first (nothing when the answer is No), then runs with the hourglass.
// The window then shows the injury report, enables "&Injuries" and reloads its team.
std::optional<LeagueRunReport>
LeagueTransactions(LeagueStore& store, const PlayerOperatedTeams& playerOperated,
                   InjurySettings& settings, InjuryLists& lists, const SelectionWeights& weights,
                   ui::Dialogs& dialogs, Reseeder& reseeder, ui::BusyPointer& pointer);

// The run on the open set as one operation: every team's save joins it and the whole run
// lands in the files when it ends, so that a crash or a failed write leaves the set as it
// was before the run or as it is after it, never half-way. When the run cannot land,
// nothing of it is in the files, both injury lists are emptied (they would name injuries
// nobody has) and `committed` says why.
struct SetLeagueRun {
    LeagueRunReport report;
    Status committed = Ok();
};
SetLeagueRun LeagueRunOnSet(const SetFiles& set, const PlayerOperatedTeams& playerOperated,
                            InjurySettings& settings, InjuryLists& lists,
                            const SelectionWeights& weights, ui::Dialogs& dialogs,
                            Reseeder& reseeder);

// "The league run could not be saved: ..." for a run that did not land.
std::string LeagueRunNotSaved(const Error& error);

// The menu item on the open set: asks first (nothing when the answer is No), then runs
// with the hourglass as one operation. A run that could not be saved has been told.
std::optional<SetLeagueRun>
LeagueTransactions(const SetFiles& set, const PlayerOperatedTeams& playerOperated,
                   InjurySettings& settings, InjuryLists& lists, const SelectionWeights& weights,
                   ui::Dialogs& dialogs, Reseeder& reseeder, ui::BusyPointer& pointer);

} // namespace rinkwright
