// The league run over the 26 teams of a generated set, in memory, against loading and
// saving the same 26 teams without rearranging them (the floor any run pays) in the same
// process.
#include "rinkwright/season/league_run.h"
#include "rinkwright/testing/generated_league.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace rinkwright;

class NoDialogs final : public ui::Dialogs {
public:
    ui::Answer Message(const std::string&, const std::string&, ui::MessageStyle) override {
        ++shown;
        return ui::Answer::Ok;
    }
    std::optional<std::string> OpenFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    int shown = 0;

protected:
    std::optional<std::string> AskLine(const std::string&, const std::string&,
                                       const std::string&) override {
        return std::nullopt;
    }
};

const TeamFiles& LeagueFiles() {
    static const TeamFiles files = [] {
        auto f = ReadTeamFiles(*testing::SharedLeague().set);
        if (!f) {
            std::abort();
        }
        return *f;
    }();
    return files;
}

void BM_LeagueRun26Teams(benchmark::State& state) {
    NoDialogs dialogs;
    ui::MersenneRandom random;
    ui::SystemClock clock;
    Reseeder reseeder(random, clock);
    const SelectionWeights weights = SelectionWeights::Defaults();
    for (auto _ : state) {
        state.PauseTiming();
        MemoryLeagueStore store(LeagueFiles());
        InjurySettings settings;
        InjuryLists lists;
        state.ResumeTiming();
        const LeagueRunReport report =
            LeagueRun(store, PlayerOperatedTeams{}, settings, lists, weights, dialogs, reseeder);
        benchmark::DoNotOptimize(report);
        if (dialogs.shown != 0 || !report.Notes().empty()) {
            state.SkipWithError("the run told the user something");
            return;
        }
    }
}
BENCHMARK(BM_LeagueRun26Teams)->Unit(benchmark::kMillisecond);

void BM_LoadAndSave26Teams(benchmark::State& state) {
    NoDialogs dialogs;
    for (auto _ : state) {
        state.PauseTiming();
        MemoryLeagueStore store(LeagueFiles());
        state.ResumeTiming();
        for (int k = 0; k < team_layout::kLeagueTeams; ++k) {
            LoadedTeam team;
            int game = 0;
            if (!store.Load(k, team, game).ok() || !store.Save(k, team, nullptr, dialogs)) {
                state.SkipWithError("load or save failed");
                return;
            }
        }
    }
}
BENCHMARK(BM_LoadAndSave26Teams)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
