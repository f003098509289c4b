/*
 * Takes the league teams one after another through loading, injuries, roster moves and saving, and
 * gathers what happened to each in a report. The store decides where a save lands:
 * MemoryLeagueStore plans it, passes it to Commit and then changes its memory copy, while
 * SetLeagueStore's Commit also writes it to the open set. LeagueRunOnSet puts a transaction around
 * the whole run, and the LeagueTransactions functions put the question and the hourglass in front.
 * The injury lists are shared by all teams, so a team that is not saved has its entries taken out
 * again.
 */
#include "rinkwright/season/league_run.h"

#include "rinkwright/season/roster_moves.h"

#include <algorithm>

namespace rinkwright {
namespace {

// Team indexes here start at 0 and the name table is asked with the index plus one, so team 0 asks
// for entry 1.
std::string TeamName(int team) {
    return std::string(TeamNameTable::DisplayName(team + 1));
}

// Gives a pointer into `files`, or null for a file that is not part of a team's data; ApplyWrite
// turns that null into an error.
Bytes* FileOf(TeamFiles& files, SetFile file) {
    switch (file) {
    case SetFile::Pointer:
        return &files.pointer;
    case SetFile::Team:
        return &files.team;
    case SetFile::Farm:
        return &files.farm;
    case SetFile::Key:
        return &files.key;
    case SetFile::Attribute:
        return &files.attribute;
    case SetFile::Career:
        return &files.career;
    case SetFile::Season:
        return &files.season;
    default:
        return nullptr;
    }
}

} // namespace

// Positions count from 1, and a write may begin right behind the last byte but leave no gap. With
// 100 bytes held, a 4-byte write at position 101 grows the file to 104, while position 102 fails.
// Both checks come before the copy, so a refused write changes nothing.
Status ApplyWrite(TeamFiles& files, const FileWrite& write) {
    Bytes* bytes = FileOf(files, write.file);
    if (bytes == nullptr) {
        return Fail("A team's save does not write " + SetFileName(write.file));
    }
    if (write.position < 1 || write.position - 1 > bytes->size()) {
        return Fail("A write at position " + std::to_string(write.position) +
                    " lies past the end of " + SetFileName(write.file));
    }
    const std::size_t at = static_cast<std::size_t>(write.position - 1);
    if (at + write.bytes.size() > bytes->size()) {
        bytes->resize(at + write.bytes.size());
    }
    std::copy(write.bytes.begin(), write.bytes.end(),
              bytes->begin() + static_cast<std::ptrdiff_t>(at));
    return Ok();
}

// `currentGame` is set only once both the game count and the team have been read; after an error
// it keeps the caller's value.
Status MemoryLeagueStore::Load(int teamIndex, LoadedTeam& into, int& currentGame) {
    auto games = ReadGameCount(ByteReader(files_.team, files_.teamName), teamIndex);
    if (!games) {
        return games.error();
    }
    if (auto st = LoadTeam(files_, teamIndex, into); !st) {
        return st;
    }
    currentGame = *games;
    return Ok();
}

// The plan is made against the key file in memory, which already holds the saves of earlier teams.
// Commit comes before the memory copy is touched, so when it fails the copy still has the team as
// it was. `team` takes over the planned rows, and the adjustments are told, only after the last
// write has gone in.
bool MemoryLeagueStore::Save(int teamIndex, LoadedTeam& team, const LinesRecord* lines,
                             ui::Dialogs& dialogs) {
    std::optional<SavePlan> plan = PlanTeamSave(files_.key, teamIndex, team, lines, dialogs);
    if (!plan) {
        return false;
    }
    if (auto st = Commit(*plan); !st) {
        dialogs.Message("The team could not be saved completely: " + st.error().message + ".",
                        "Save team", ui::MessageStyle::OkStop);
        return false;
    }
    for (const FileWrite& w : plan->writes) {
        if (auto st = ApplyWrite(files_, w); !st) {
            dialogs.Message("The team could not be saved completely: " + st.error().message + ".",
                            "Save team", ui::MessageStyle::OkStop);
            return false;
        }
        if (keepWrites_) {
            writes_.push_back(w);
        }
    }
    team.table = plan->table;
    TellAdjustments(*plan, dialogs);
    return true;
}

// The constructor is private, so std::make_unique cannot be used here. The store keeps a reference
// to `set`, which must therefore outlive it.
Result<std::unique_ptr<SetLeagueStore>> SetLeagueStore::Open(const SetFiles& set) {
    auto files = ReadTeamFiles(set);
    if (!files) {
        return files.error();
    }
    return std::unique_ptr<SetLeagueStore>(new SetLeagueStore(set, std::move(*files)));
}

Result<PlayerOperatedTeams> ReadPlayerOperatedTeams(const ByteReader& settingsFile) {
    auto coaches = ReadCoaches(settingsFile);
    if (!coaches) {
        return coaches.error();
    }
    PlayerOperatedTeams human{};
    // Only the first kLeagueTeams coaches are looked at, in the order of the team indexes.
    for (std::size_t k = 0; k < human.size(); ++k) {
        human[k] = (*coaches)[k].human;
    }
    return human;
}

Result<PlayerOperatedTeams> ReadPlayerOperatedTeams(const SetFiles& set) {
    auto bytes = set.ReadAll(SetFile::Settings);
    if (!bytes) {
        return bytes.error();
    }
    return ReadPlayerOperatedTeams(ByteReader(*bytes, set.DisplayName(SetFile::Settings)));
}

std::vector<std::string> LeagueRunReport::Notes() const {
    std::vector<std::string> notes;
    for (const TeamRun& t : teams) {
        if (!t.note.empty()) {
            notes.push_back(t.note);
        }
    }
    // This count belongs to the whole run, not to one team, so it follows the team notes as a
    // single line.
    if (latestDropped > 0) {
        notes.push_back(std::to_string(latestDropped) +
                        " more injuries were created than the latest list can show.");
    }
    return notes;
}

LeagueRunReport LeagueRun(LeagueStore& store, const PlayerOperatedTeams& playerOperated,
                          InjurySettings& settings, InjuryLists& lists,
                          const SelectionWeights& weights, ui::Dialogs& dialogs,
                          Reseeder& reseeder) {
    LeagueRunReport report;
    lists.Clear();
    settings.random = false;
    for (int k = 0; k < team_layout::kLeagueTeams; ++k) {
        TeamRun run;
        run.team = k;
        run.playerOperated = playerOperated[static_cast<std::size_t>(k)];
        LoadedTeam team;
        int currentGame = 0;
        // A team that cannot be loaded still gets its entry in the report, and the run goes on
        // with the next one. Nothing was added to the lists for it, so there is nothing to roll
        // back.
        if (auto st = store.Load(k, team, currentGame); !st) {
            run.note = TeamName(k) + " could not be loaded (" + st.error().message +
                       "); it was left as it was.";
            lists.leftAsTheyWere.push_back(k);
            report.teams.push_back(std::move(run));
            continue;
        }
        // The mark has to be taken before InjureTeam and RosterMoves, which both receive the
        // lists. Likewise, who is injured in the files must be read from `team` before new
        // injuries are drawn.
        const InjuryLists::Mark before = lists.Now();
        run.loaded = true;
        // Who the files hold injured, should the team's save not happen.
        std::vector<std::string> injuredInFiles =
            run.playerOperated ? std::vector<std::string>{} : StillInjured(team, k, currentGame);
        // Counted before the first draw, as InjureTeam needs the numbers it starts from to keep
        // its minimum of fit players.
        const FitCounts fit = CountFitPlayers(team);
        if (settings.enabled) {
            InjuryContext context{team, k, currentGame, lists, dialogs, reseeder};
            run.injured = InjureTeam(context, settings.Draws(), fit);
        }
        // `lines` stays null for a player-operated team and for one that could not be arranged.
        // `moves` lives outside the branch because `lines` points into it until Save has returned.
        const LinesRecord* lines = nullptr;
        RosterMovesResult moves;
        if (!run.playerOperated) {
            moves = RosterMoves(team, k, currentGame, weights, lists, reseeder);
            run.arranged = moves.arranged;
            if (moves.arranged) {
                lines = &moves.lines;
            } else {
                // Keep its injuries at least; the squad stays as it stood.
                run.note = moves.note;
            }
        }
        run.saved = store.Save(k, team, lines, dialogs);
        // A note from the roster moves is kept and this one is joined to it with a blank, so the
        // user reads both reasons.
        if (!run.saved) {
            if (!run.note.empty()) {
                run.note += ' ';
            }
            run.note += TeamName(k);
            run.note += " was not saved; its injuries and changes of this run are lost.";
            // The lists name only what the files hold: none of this run's injuries, but
            // the players the team's files still have injured.
            lists.RollBack(before);
            for (std::string& line : injuredInFiles) {
                lists.AddAll(std::move(line));
            }
            lists.leftAsTheyWere.push_back(k);
        }
        report.teams.push_back(std::move(run));
    }
    // At 0 again, the next injury draw counts as started from the menu and shows its message.
    lists.latestCount = 0;
    // Read after the last roll-back, so injuries dropped for a team that was not saved are not
    // counted.
    report.latestDropped = lists.latestDropped;
    return report;
}

std::string LeagueRunQuestion(bool injuriesEnabled) {
    return injuriesEnabled
               ? "The program is about to calculate injuries, select players and setup lines for "
                 "all computer-operated teams. This process lasts a couple of minutes. Do you want "
                 "to proceed."
               : "The program is about to select players and setup lines for all "
                 "computer-operated teams. This process lasts a couple of minutes. Do you want to "
                 "proceed.";
}

std::optional<LeagueRunReport>
LeagueTransactions(LeagueStore& store, const PlayerOperatedTeams& playerOperated,
                   InjurySettings& settings, InjuryLists& lists, const SelectionWeights& weights,
                   ui::Dialogs& dialogs, Reseeder& reseeder, ui::BusyPointer& pointer) {
    // Any answer but Yes leaves before the run starts, so the lists and the Random setting stay as
    // they were.
    if (dialogs.Message(LeagueRunQuestion(settings.enabled), std::string(kLeagueRunCaption),
                        ui::MessageStyle::YesNoQuestion) != ui::Answer::Yes) {
        return std::nullopt;
    }
    ui::Hourglass busy(pointer);
    return LeagueRun(store, playerOperated, settings, lists, weights, dialogs, reseeder);
}

SetLeagueRun LeagueRunOnSet(const SetFiles& set, const PlayerOperatedTeams& playerOperated,
                            InjurySettings& settings, InjuryLists& lists,
                            const SelectionWeights& weights, ui::Dialogs& dialogs,
                            Reseeder& reseeder) {
    SetLeagueRun run;
    // The transaction must begin before the first team is saved, since the saves are to join it.
    SetTransaction tx = set.Begin();
    auto store = SetLeagueStore::Open(set);
    if (!store) {
        // LeagueRun is not reached on this path, so its first two steps are done here: old
        // injuries leave the lists and Random is unchecked.
        lists.Clear();
        settings.random = false;
        run.committed = store.error();
        return run;
    }
    run.report = LeagueRun(**store, playerOperated, settings, lists, weights, dialogs, reseeder);
    // Single teams that failed do not stop the commit; the others still land. If the commit itself
    // fails, `report` keeps its team entries, some perhaps marked saved, so `committed` has to be
    // checked first.
    run.committed = tx.Commit();
    if (!run.committed) {
        lists.Clear();
    }
    return run;
}

// The full stop is added here, so the error's message is expected without one.
std::string LeagueRunNotSaved(const Error& error) {
    return "The league run could not be saved: " + error.message + ".";
}

std::optional<SetLeagueRun>
LeagueTransactions(const SetFiles& set, const PlayerOperatedTeams& playerOperated,
                   InjurySettings& settings, InjuryLists& lists, const SelectionWeights& weights,
                   ui::Dialogs& dialogs, Reseeder& reseeder, ui::BusyPointer& pointer) {
    if (dialogs.Message(LeagueRunQuestion(settings.enabled), std::string(kLeagueRunCaption),
                        ui::MessageStyle::YesNoQuestion) != ui::Answer::Yes) {
        return std::nullopt;
    }
    ui::Hourglass busy(pointer);
    SetLeagueRun run =
        LeagueRunOnSet(set, playerOperated, settings, lists, weights, dialogs, reseeder);
    if (!run.committed) {
        dialogs.Message(LeagueRunNotSaved(run.committed.error()), std::string(kLeagueRunCaption),
                        ui::MessageStyle::OkStop);
    }
    return run;
}

} // namespace rinkwright
