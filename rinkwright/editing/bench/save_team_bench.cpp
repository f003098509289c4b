// Loading, showing and saving teams of a generated set, against copying the seven files
// a save touches (read whole, written whole) in the same process.
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/player_display.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/testing/generated_league.h"
#include "rinkwright/testing/write_meter.h"
#include "rinkwright/tools/demo_league.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

using namespace rinkwright;

using testing::CountingFiles;
using testing::NoDialogs;
using testing::WriteMeter;

using League = testing::GeneratedLeague;

// An edit that differs from what the team was loaded with, so that every round's save has
// something to write whatever the rounds before it left on disk.
void ChangeOnePlayer(LoadedTeam& team) {
    // A weight of 180 becomes 150, then 151 and 150 in turn. Since the rounds reload what was last
    // saved, setting one fixed value would change nothing from the second round on.
    int& weight = team.table[1].fields[field::kWeight];
    weight = weight == 150 ? 151 : 150;
}

// Used for the raw copy and for the descriptors of the raw write, so both baselines cover the same
// seven files.
constexpr SetFile kSaved[] = {SetFile::Pointer,   SetFile::Team,   SetFile::Farm,  SetFile::Key,
                              SetFile::Attribute, SetFile::Career, SetFile::Season};

// Read whole and written whole in place, with nothing in between: the raw copy.
void CopyFiles(League& league) {
    for (SetFile f : kSaved) {
        const std::string path = league.set->Path(f).string();
        // The read has to come before the open: O_TRUNC empties the file, and these bytes are then
        // its only content.
        auto bytes = league.files.ReadAll(path);
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
        // A short write counts as a failure too. The league is shared by the benchmarks of this
        // process, so going on with a cut file would spoil the ones that follow.
        if (!bytes || fd < 0 ||
            ::write(fd, bytes->data(), bytes->size()) != static_cast<ssize_t>(bytes->size())) {
            std::abort();
        }
        ::close(fd);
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
    WriteMeter meter(state, league.counted);
    for (auto _ : state) {
        // The load is part of the timed work and starts from what the previous round saved.
        if (!LoadTeam(*league.set, 1, team).ok()) {
            state.SkipWithError("load failed");
            return;
        }
        ChangeOnePlayer(team);
        DisplayState shown;
        shown.currentTeam = 1;
        shown.currentRow = team.squad[1];
        shown.selectedSquadLine = 1;
        ShowPlayer(team, shown, panels, dialogs);
        // A save that wrote but also showed a message is an error here, because the message means
        // it did not take the plain path being timed.
        if (!SaveTeam(*league.set, 1, team, {1, 0, false}, dialogs).written || dialogs.shown) {
            state.SkipWithError("save failed");
            return;
        }
        if (!meter.RoundWrote()) {
            return;
        }
    }
}
BENCHMARK(BM_LoadShowSaveOneTeam)->Unit(benchmark::kMillisecond);

void BM_CopySaveFiles26Times(benchmark::State& state) {
    League& league = testing::SharedLeague();
    // Seven files 26 times over make 182 reads and 182 writes a round, the yardstick for saving
    // the teams one by one.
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
    WriteMeter meter(state, league.counted);
    for (auto _ : state) {
        for (int t = 0; t < 26; ++t) {
            // Loading and editing are kept off the clock, so the time is that of the 26 saves. The
            // load's result is kept and looked at after the clock runs again.
            state.PauseTiming();
            const bool loaded = LoadTeam(*league.set, t, team).ok();
            ChangeOnePlayer(team);
            state.ResumeTiming();
            if (!loaded || !SaveTeam(*league.set, t, team, {}, dialogs).written || dialogs.shown) {
                state.SkipWithError("save failed");
                return;
            }
        }
        if (!meter.RoundWrote()) {
            return;
        }
    }
}
BENCHMARK(BM_SaveAll26Teams)->Unit(benchmark::kMillisecond);

// The league run's pattern as one operation: 26 loads and saves, one journal, one pair of
// flushes.
void LeaguePass(benchmark::State& state, const SetFiles& set, const CountingFiles& counted) {
    // The set and its counter come in as parameters so that the flushed and the unflushed
    // benchmark run the very same loop.
    NoDialogs dialogs;
    LoadedTeam team;
    WriteMeter meter(state, counted);
    for (auto _ : state) {
        // Begin and Commit both lie inside the timed round, so the cost of the transaction is
        // counted with the loads and saves it encloses.
        SetTransaction run = set.Begin();
        for (int t = 0; t < 26; ++t) {
            const bool loaded = LoadTeam(set, t, team).ok();
            ChangeOnePlayer(team);
            if (!loaded || !SaveTeam(set, t, team, {}, dialogs).written || dialogs.shown) {
                state.SkipWithError("save failed");
                return;
            }
        }
        if (!run.Commit().ok()) {
            state.SkipWithError("commit failed");
            return;
        }
        if (!meter.RoundWrote()) {
            return;
        }
    }
}

void BM_LoadAndSave26TeamsAsOneOperation(benchmark::State& state) {
    League& league = testing::SharedLeague();
    LeaguePass(state, *league.set, league.counted);
}
BENCHMARK(BM_LoadAndSave26TeamsAsOneOperation)->Unit(benchmark::kMillisecond);

// The same with the flushes to disk left out: what the program itself spends.
struct Unflushed {
    // The order of these two members matters: the set is built on the counting files, so they must
    // be constructed before it and destroyed after it. The path is the shared league's, so the
    // writes land in the same files the flushed benchmarks use.
    CountingFiles files{testing::SharedLeague().files, testing::Flushes::Skipped};
    SetFiles set{files, testing::SharedLeague().set->DatabasePath()};
};

void BM_LoadAndSave26TeamsAsOneOperationNoFlush(benchmark::State& state) {
    // Static because the library may call a benchmark function several times while it settles on
    // an iteration count; the set is built once, before the timed loop.
    static Unflushed unflushed;
    LeaguePass(state, unflushed.set, unflushed.files);
}
BENCHMARK(BM_LoadAndSave26TeamsAsOneOperationNoFlush)->Unit(benchmark::kMillisecond);

void BM_LoadSaveOneTeamNoFlush(benchmark::State& state) {
    static Unflushed unflushed;
    NoDialogs dialogs;
    LoadedTeam team;
    WriteMeter meter(state, unflushed.files);
    for (auto _ : state) {
        // The load is timed here, as in the flushed benchmark of one team, but no player is shown.
        const bool loaded = LoadTeam(unflushed.set, 1, team).ok();
        ChangeOnePlayer(team);
        if (!loaded || !SaveTeam(unflushed.set, 1, team, {1, 0, false}, dialogs).written ||
            dialogs.shown) {
            state.SkipWithError("save failed");
            return;
        }
        if (!meter.RoundWrote()) {
            return;
        }
    }
}
BENCHMARK(BM_LoadSaveOneTeamNoFlush)->Unit(benchmark::kMillisecond);

// The floor: every byte one team's save plans, put with pwrite on files opened beforehand.
void BM_RawWriteOfOneSavesBytes(benchmark::State& state) {
    League& league = testing::SharedLeague();
    NoDialogs dialogs;
    LoadedTeam team;
    auto key = league.set->ReadAll(SetFile::Key);
    if (!key || !LoadTeam(*league.set, 1, team).ok()) {
        state.SkipWithError("load failed");
        return;
    }
    ChangeOnePlayer(team);
    // Planned once, outside the loop. The rounds then put the same bytes in the same places, so no
    // decoding or planning is timed.
    const auto plan = PlanSave(*key, 1, team, dialogs);
    if (!plan) {
        state.SkipWithError("plan failed");
        return;
    }
    std::map<SetFile, int> fds;
    for (SetFile f : kSaved) {
        // Opened without O_TRUNC, because the plan holds only pieces of the files and the rest
        // must stay in place.
        fds[f] = ::open(league.set->Path(f).c_str(), O_RDWR);
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const FileWrite& w : plan->writes) {
            // Plan positions count from 1 and pwrite offsets from 0, so position 1 is written at
            // offset 0.
            bytes += static_cast<std::size_t>(::pwrite(fds[w.file], w.bytes.data(), w.bytes.size(),
                                                       static_cast<off_t>(w.position - 1)));
        }
    }
    for (const auto& [f, fd] : fds) {
        ::close(fd);
    }
    if (bytes == 0) {
        state.SkipWithError("the plan wrote nothing");
    }
    // The sum covers all rounds and kAvgIterations divides it by their number: 10 rounds of 500
    // bytes are reported as 500.
    state.counters["bytes_written"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RawWriteOfOneSavesBytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
