// A save in a folder of 3,000 files whose names are upper case, as the game wrote them,
// against the same save with lower-case names in an otherwise empty folder.
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/testing/generated_league.h"
#include "rinkwright/testing/write_meter.h"
#include "rinkwright/tools/demo_league.h"

#include <benchmark/benchmark.h>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

using namespace rinkwright;
namespace fs = std::filesystem;

using testing::NoDialogs;

// The generated league with its file names in upper case or not, among `others` files.
struct Folder : testing::GeneratedLeague {
    Folder(bool upperCase, int others)
        : GeneratedLeague([&](const fs::path& folder) {
              if (upperCase) {
                  for (const auto& entry : fs::directory_iterator(folder)) {
                      std::string name = entry.path().filename().string();
                      for (char& c : name) {
                          c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                      }
                      fs::rename(entry.path(), folder / name);
                  }
              }
              for (int i = 0; i < others; ++i) {
                  std::ofstream(folder / ("OTHER" + std::to_string(i) + ".DAT")) << i;
              }
          }) {}
};

void LoadAndSave(benchmark::State& state, Folder& folder) {
    NoDialogs dialogs;
    LoadedTeam team;
    testing::WriteMeter meter(state, folder.counted);
    for (auto _ : state) {
        const bool loaded = LoadTeam(*folder.set, 1, team).ok();
        // An edit that differs from what is on disk, so that every save has something to
        // write.
        int& weight = team.table[1].fields[field::kWeight];
        weight = weight == 150 ? 151 : 150;
        if (!loaded || !SaveTeam(*folder.set, 1, team, {1, 0, false}, dialogs).written ||
            dialogs.shown) {
            state.SkipWithError("save failed");
            return;
        }
        if (!meter.RoundWrote()) {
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
