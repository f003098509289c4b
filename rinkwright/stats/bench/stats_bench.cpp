// Opening the statistics window (copy, sort, fill) and the standings window (read the
// schedule, standings, ranking, division labels, the day) on a generated league, against
// loading the team the statistics window is opened for, in the same process.
#include "rinkwright/editing/load_team.h"
#include "rinkwright/stats/report_text.h"
#include "rinkwright/stats/stats_window.h"
#include "rinkwright/stats/teamstat_window.h"
#include "rinkwright/testing/generated_league.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace rinkwright;

constexpr int kTeam = 1;

// The baseline: what the main window does before it can open the statistics window.
void BM_LoadTeam(benchmark::State& state) {
    auto& league = testing::SharedLeague();
    auto team = std::make_unique<LoadedTeam>();
    for (auto _ : state) {
        if (!LoadTeam(*league.set, kTeam, *team).ok()) {
            state.SkipWithError("load failed");
            return;
        }
        benchmark::DoNotOptimize(team->table.rows[1].fields[0]);
    }
}
BENCHMARK(BM_LoadTeam)->Unit(benchmark::kMicrosecond);

// Activation: the team labels from tem.db, the copy, the default sort and both fills.
void BM_OpenStats(benchmark::State& state) {
    auto& league = testing::SharedLeague();
    auto team = std::make_unique<LoadedTeam>();
    if (!LoadTeam(*league.set, kTeam, *team).ok()) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state) {
        auto model = OpenStats(*league.set, team->table, kTeam, 40);
        if (!model.ok() || model->Screen().lists.skaterLines.empty()) {
            state.SkipWithError("open failed");
            return;
        }
        benchmark::DoNotOptimize(model->Screen().lists.skaterLines.data());
    }
}
BENCHMARK(BM_OpenStats)->Unit(benchmark::kMicrosecond);

// Every sort item once on an open window: each sorts the whole table and refills.
void BM_StatsEverySortItem(benchmark::State& state) {
    auto& league = testing::SharedLeague();
    auto team = std::make_unique<LoadedTeam>();
    if (!LoadTeam(*league.set, kTeam, *team).ok()) {
        state.SkipWithError("load failed");
        return;
    }
    auto model = OpenStats(*league.set, team->table, kTeam, 40);
    if (!model.ok()) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        for (const SortItem& item : kSortItems) {
            model->ChooseSort(item.name);
        }
        benchmark::DoNotOptimize(model->Screen().lists.goalieLines.data());
    }
}
BENCHMARK(BM_StatsEverySortItem)->Unit(benchmark::kMicrosecond);

// Activation of the standings window, from reading sch.db to the day shown.
void BM_OpenTeamstat(benchmark::State& state) {
    auto& league = testing::SharedLeague();
    for (auto _ : state) {
        TeamstatModel model;
        if (model.Activate(ReadSetSchedule(*league.set)).has_value()) {
            state.SkipWithError("no schedule");
            return;
        }
        benchmark::DoNotOptimize(model.Screen().divisions[0].data());
    }
}
BENCHMARK(BM_OpenTeamstat)->Unit(benchmark::kMicrosecond);

// A step right through the whole season, day by day.
void BM_TeamstatWalkTheSeason(benchmark::State& state) {
    auto& league = testing::SharedLeague();
    TeamstatModel model;
    if (model.Activate(ReadSetSchedule(*league.set)).has_value()) {
        state.SkipWithError("no schedule");
        return;
    }
    for (auto _ : state) {
        model.ScrollChanged(0);
        while (model.CurrentGame() < 1091) {
            model.ScrollChanged(model.CurrentGame() + 1);
        }
        benchmark::DoNotOptimize(model.Screen().day.gamesLabel.data());
    }
}
BENCHMARK(BM_TeamstatWalkTheSeason)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
