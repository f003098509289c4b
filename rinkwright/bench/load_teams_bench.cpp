// Reading all 26 league teams of a generated set into the player table, against reading
// the same seven files' bytes from disk and nothing more.
#include "rinkwright/editing/load_team.h"
#include "rinkwright/testing/generated_league.h"
#include "rinkwright/tools/demo_league.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace rinkwright;

using League = testing::GeneratedLeague;

constexpr SetFile kTeamInputs[] = {SetFile::Pointer, SetFile::Team,      SetFile::Farm,
                                   SetFile::Key,     SetFile::Attribute, SetFile::Career,
                                   SetFile::Season};

// Baseline: the raw bytes a load needs, read once per team.
void BM_ReadFilesRaw26Times(benchmark::State& state) {
    League& league = testing::SharedLeague();
    for (auto _ : state) {
        for (int t = 0; t < 26; ++t) {
            for (SetFile f : kTeamInputs) {
                auto bytes = league.files.ReadAll(league.set->Path(f));
                benchmark::DoNotOptimize(bytes);
            }
        }
    }
}
BENCHMARK(BM_ReadFilesRaw26Times)->Unit(benchmark::kMillisecond);

// What the editor does when the user picks each team in turn.
void BM_LoadAll26Teams(benchmark::State& state) {
    League& league = testing::SharedLeague();
    LoadedTeam loaded;
    for (auto _ : state) {
        for (int t = 0; t < 26; ++t) {
            if (!LoadTeam(*league.set, t, loaded).ok()) {
                state.SkipWithError("load failed");
                return;
            }
        }
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadAll26Teams)->Unit(benchmark::kMillisecond);

// The decoding alone, from bytes already in memory (the league run's case).
void BM_Decode26TeamsFromMemory(benchmark::State& state) {
    League& league = testing::SharedLeague();
    auto files = ReadTeamFiles(*league.set);
    LoadedTeam loaded;
    for (auto _ : state) {
        for (int t = 0; t < 26; ++t) {
            if (!LoadTeam(*files, t, loaded).ok()) {
                state.SkipWithError("load failed");
                return;
            }
        }
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_Decode26TeamsFromMemory)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
