// Loading, showing and saving teams of a generated set, against copying the seven files
// a save touches (read whole, written whole) in the same process.
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/player_display.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/testing/generated_league.h"
#include "rinkwright/tools/demo_league.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

using namespace rinkwright;

// Message boxes would mean a failed save; the benchmark stops on them.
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

using League = testing::GeneratedLeague;

constexpr SetFile kSaved[] = {SetFile::Pointer,   SetFile::Team,   SetFile::Farm,  SetFile::Key,
                              SetFile::Attribute, SetFile::Career, SetFile::Season};

void CopyFiles(League& league) {
    for (SetFile f : kSaved) {
        auto bytes = league.files.ReadAll(league.set->Path(f));
        if (!bytes || !league.files.WriteAll(league.set->Path(f), *bytes).ok()) {
            std::abort();
        }
    }
}

void BM_CopySaveFilesOnce(benchmark::State& state) {
    League& league = testing::SharedLeague();
    for (auto _ : state) {
        CopyFiles(league);
    }
}
BENCHMARK(BM_CopySaveFilesOnce)->Unit(benchmark::kMillisecond);

// Picking a team, showing squad line 1 and saving it.
void BM_LoadShowSaveOneTeam(benchmark::State& state) {
    League& league = testing::SharedLeague();
    NoDialogs dialogs;
    LoadedTeam team;
    PlayerPanels panels;
    for (auto _ : state) {
        if (!LoadTeam(*league.set, 1, team).ok()) {
            state.SkipWithError("load failed");
            return;
        }
        DisplayState shown;
        shown.currentTeam = 1;
        shown.currentRow = team.squad[1];
        shown.selectedSquadLine = 1;
        ShowPlayer(team, shown, panels, dialogs);
        if (!SaveTeam(*league.set, 1, team, {1, 0, false}, dialogs).written || dialogs.shown) {
            state.SkipWithError("save failed");
            return;
        }
    }
}
BENCHMARK(BM_LoadShowSaveOneTeam)->Unit(benchmark::kMillisecond);

void BM_CopySaveFiles26Times(benchmark::State& state) {
    League& league = testing::SharedLeague();
    for (auto _ : state) {
        for (int t = 0; t < 26; ++t) {
            CopyFiles(league);
        }
    }
}
BENCHMARK(BM_CopySaveFiles26Times)->Unit(benchmark::kMillisecond);

// The league run's pattern: every league team loaded and saved in turn.
void BM_SaveAll26Teams(benchmark::State& state) {
    League& league = testing::SharedLeague();
    NoDialogs dialogs;
    LoadedTeam team;
    for (auto _ : state) {
        for (int t = 0; t < 26; ++t) {
            state.PauseTiming();
            const bool loaded = LoadTeam(*league.set, t, team).ok();
            state.ResumeTiming();
            if (!loaded || !SaveTeam(*league.set, t, team, {}, dialogs).written || dialogs.shown) {
                state.SkipWithError("save failed");
                return;
            }
        }
    }
}
BENCHMARK(BM_SaveAll26Teams)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
