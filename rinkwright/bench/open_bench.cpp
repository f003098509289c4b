// "&Open" of the main window on a generated set: the seven working copies, the team lists,
// team 0 read and its first player shown. The baseline copies the same seven files raw
// with the standard library, which is the least any open has to do.
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/app/program/program.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/testing/scripted_dialogs.h"
#include "rinkwright/testing/set_fixture.h"
#include "rinkwright/tools/demo_league.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using namespace rinkwright;
namespace fs = std::filesystem;

struct World {
    ui::testing::ScriptedDialogs dialogs;
    ui::testing::CountingPointer pointer;
    ui::testing::ScriptedRandom random;
    ui::testing::FixedClock clock{0};
    DiskFiles files;
    ui::Services services{dialogs, pointer, random, clock, files};
};

struct League {
    testing::TempDir dir;
    World world;
    std::unique_ptr<SetFiles> set;
    std::string keyFile;
    std::unique_ptr<ui::Program> program;

    League() {
        DemoLeagueOptions o;
        o.seed = 42;
        o.gamesPlayed = 40;
        if (!WriteDemoLeague(world.files, dir.path(), o).ok()) {
            std::abort();
        }
        set = std::make_unique<SetFiles>(world.files, (dir / o.prefix).string());
        keyFile = (dir / (o.prefix + "key.db")).string();
        // The main window as the user first sees it, with the set already open once.
        world.dialogs.QueueFile(keyFile);
        program = std::make_unique<ui::Program>(world.services, 19200, 14400);
        program->Start();
        program->Windows().Dispatch(ui::FRONTPG_NAME, ui::ClickOn(""));
        if (program->MainMenu() == nullptr || program->MainMenu()->Ctl("List1").items.empty()) {
            std::abort();
        }
    }
};

League& Shared() {
    static League league;
    return league;
}

void BM_CopySevenFilesRaw(benchmark::State& state) {
    League& league = Shared();
    for (auto _ : state) {
        for (SetFile f : kWorkingCopyOrder) {
            fs::copy_file(league.set->Path(f), league.set->Path(f, Copy::Working),
                          fs::copy_options::overwrite_existing);
        }
    }
}
BENCHMARK(BM_CopySevenFilesRaw)->Unit(benchmark::kMicrosecond);

void BM_OpenThroughTheMainWindow(benchmark::State& state) {
    League& league = Shared();
    ui::testing::ScriptedDialogs& dialogs = league.world.dialogs;
    for (auto _ : state) {
        dialogs.ClearRecords();
        dialogs.QueueFile(league.keyFile);
        league.program->Windows().Dispatch(ui::MAINMENU_NAME, ui::MenuCommand("Open_file"));
        // The open dialog is the only box an open that works shows.
        if (dialogs.Records().size() != 1) {
            state.SkipWithError("the open showed a message");
            return;
        }
        benchmark::DoNotOptimize(league.program->MainMenu()->Ctl("Label48").caption);
    }
}
BENCHMARK(BM_OpenThroughTheMainWindow)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
