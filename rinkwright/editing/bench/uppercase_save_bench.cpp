// A save in a folder of 3,000 files whose names are upper case, as the game wrote them,
// against the same save with lower-case names in an otherwise empty folder.
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/testing/set_fixture.h"
#include "rinkwright/tools/demo_league.h"

#include <benchmark/benchmark.h>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

using namespace rinkwright;
namespace fs = std::filesystem;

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

struct Folder {
    testing::TempDir dir;
    DiskFiles files;
    std::unique_ptr<SetFiles> set;

    Folder(bool upperCase, int others) {
        DemoLeagueOptions options;
        options.seed = 42;
        options.gamesPlayed = 40;
        if (!WriteDemoLeague(files, dir.path(), options).ok()) {
            std::abort();
        }
        if (upperCase) {
            for (const auto& entry : fs::directory_iterator(dir.path())) {
                std::string name = entry.path().filename().string();
                for (char& c : name) {
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                }
                fs::rename(entry.path(), dir.path() / name);
            }
        }
        for (int i = 0; i < others; ++i) {
            std::ofstream(dir.path() / ("OTHER" + std::to_string(i) + ".DAT")) << i;
        }
        set = std::make_unique<SetFiles>(files, (dir / options.prefix).string());
    }
};

void LoadAndSave(benchmark::State& state, Folder& folder) {
    NoDialogs dialogs;
    LoadedTeam team;
    for (auto _ : state) {
        const bool loaded = LoadTeam(*folder.set, 1, team).ok();
        // An edit, so that every save has something to write.
        team.table[1].fields[field::kWeight] = 150 + static_cast<int>(state.iterations() % 50);
        if (!loaded || !SaveTeam(*folder.set, 1, team, {1, 0, false}, dialogs).written ||
            dialogs.shown) {
            state.SkipWithError("save failed");
            return;
        }
    }
}

void BM_SaveUpperCaseIn3000Files(benchmark::State& state) {
    static Folder folder(true, 3000);
    LoadAndSave(state, folder);
}
BENCHMARK(BM_SaveUpperCaseIn3000Files)->Unit(benchmark::kMillisecond);

void BM_SaveLowerCaseAlone(benchmark::State& state) {
    static Folder folder(false, 0);
    LoadAndSave(state, folder);
}
BENCHMARK(BM_SaveLowerCaseAlone)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
