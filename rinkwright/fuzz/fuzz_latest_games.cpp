// The latest-games file as "&Last Game(s)" of the statistics window reads it: one team's
// 92 slots of names and values, from a file cut, patched or grown, then subtracted from
// the team's statistics and sorted. The block reads exactly when it is inside the file,
// every value decodes inside the range the file can spell, and a file that cannot be
// read gives the window's message, never a half-done table.
#include "rinkwright/editing/load_team.h"
#include "rinkwright/frame/records/statistics_files.h"
#include "rinkwright/frame/records/team_layout.h"
#include "rinkwright/fuzz/fuzz_target.h"
#include "rinkwright/stats/stats_window.h"

#include <array>
#include <memory>

namespace rinkwright::fuzz {
namespace {

using namespace statistics_layout;

// Each league team as loaded from the undamaged league, once per run.
const LoadedTeam& Loaded(int team) {
    static std::array<std::unique_ptr<LoadedTeam>, team_layout::kLeagueTeams> loaded;
    auto& slot = loaded[static_cast<std::size_t>(team)];
    if (!slot) {
        MemoryFiles files;
        const SetFiles set(files, PutSet(files, League()));
        slot = std::make_unique<LoadedTeam>();
        if (Status status = LoadTeam(set, team, *slot); !status) {
            Broken("the undamaged league: " + status.error().message);
        }
    }
    return *slot;
}

} // namespace

Outcome RunTarget(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const int team = input.ConsumeIntegralInRange(0, team_layout::kLeagueTeams - 1);
    MemoryFiles& files = FreshLeagueFiles();
    Bytes& latest = files.Change(SetKey(SetFile::LatestGames));
    Damage(input, latest);

    Outcome outcome;
    auto slots = ReadLatestGames(ByteReader(latest, "FUZZ1cur.db"), team);
    Require(slots.ok() == (latest_games::SlotPosition(team, 1) - 1 + latest_games::kBlockSize <=
                           latest.size()),
            "a team's latest games read exactly when the file holds them");
    if (slots) {
        for (const auto& slot : *slots) {
            if (!slot) {
                continue;
            }
            Require(!slot->firstName.empty() &&
                        slot->firstName.size() <= latest_games::kFirstNameWidth &&
                        slot->lastName.size() <= latest_games::kLastNameWidth,
                    "a slot's names stay inside their fields");
            for (int value : slot->values) {
                Require(value >= latest_games::kLowest && value <= latest_games::kHighest,
                        "a latest-games value decodes inside its range");
            }
        }
    }
    outcome.push_back({"latest games", slots ? Ok() : Status(slots.error())});

    const SetFiles set(files, SetDatabasePath());
    auto stats = OpenStats(set, Loaded(team).table, team, 20);
    Require(stats.ok(), "the statistics window opens on the undamaged team file");
    const auto notice = stats->LastGames(set);
    Require(slots.ok() || (notice && notice->text == kNoSavedStatistics),
            "an unreadable latest-games file gives the window's message");
    for (const char* item : {"Sort_plapoi", "Sort_plagoa", "LSRegular", "CSPlayoff"}) {
        (void)stats->OnMenu(item);
    }
    if (notice) {
        outcome.push_back({"last games", Fail(notice->text)});
    }
    return outcome;
}

} // namespace rinkwright::fuzz
