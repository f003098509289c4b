// The check that a new player's spare record is no player's, against loading one team from
// the same bytes: both read the set's pointers and the key records they name, the load one
// team's, the check every team's, squads, farm teams and all-star pools alike.
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/new_player.h"
#include "rinkwright/testing/generated_league.h"

#include <benchmark/benchmark.h>

namespace {

using namespace rinkwright;

constexpr int kTeam = 3;

TeamFiles FilesOf(const testing::GeneratedLeague& league) {
    auto files = ReadTeamFiles(*league.set);
    if (!files) {
        std::abort();
    }
    return std::move(*files);
}

void BM_LoadOneTeam(benchmark::State& state) {
    const TeamFiles files = FilesOf(testing::SharedLeague());
    const TeamFileViews views(files);
    LoadedTeam team;
    for (auto _ : state) {
        if (!LoadTeam(views, kTeam, team).ok()) {
            state.SkipWithError("load failed");
            return;
        }
        benchmark::DoNotOptimize(team);
    }
}
BENCHMARK(BM_LoadOneTeam)->Unit(benchmark::kMicrosecond);

void BM_CheckTheSpareRecord(benchmark::State& state) {
    const TeamFiles files = FilesOf(testing::SharedLeague());
    const TeamFileViews views(files);
    LoadedTeam team;
    if (!LoadTeam(views, kTeam, team).ok()) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state) {
        // A sound set's spare record is free: a finding here is a wrong answer, not work.
        if (SpareRecordInUse(views, kTeam, team, team.keyFreePointer)) {
            state.SkipWithError("the spare record was taken for a player's");
            return;
        }
    }
    // And the same walk does find a player when the free pointer names one.
    const std::uint32_t live =
        Pointer::FromText(team.table[team.squad[1]].texts[text::kKeyPointer].bytes())
            .value()
            .Offset();
    if (!SpareRecordInUse(views, kTeam, team, live)) {
        state.SkipWithError("a player's record was taken for a spare one");
    }
}
BENCHMARK(BM_CheckTheSpareRecord)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
