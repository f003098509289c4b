// The league run over the 26 teams of a generated set, in memory, against loading and
// saving the same 26 teams without rearranging them (the floor any run pays) in the same
// process; and the run on the set on disk as the program makes it, one durable commit of
// all 26 saves (journal, flushes, writes) included.
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/season/league_run.h"
#include "rinkwright/testing/generated_league.h"
#include "rinkwright/testing/write_meter.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace {

using namespace rinkwright;

using testing::NoDialogs;

// Reads the generated league once, on the first call, and hands out the same files after that. A
// failed read aborts, as there is no benchmark state here to report it to.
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
        // The store, settings and lists are made anew with the clock stopped, so a round neither
        // starts from the teams the last one rearranged nor pays for its own setup.
        state.PauseTiming();
        MemoryLeagueStore store(LeagueFiles());
        InjurySettings settings;
        InjuryLists lists;
        state.ResumeTiming();
        const LeagueRunReport report =
            LeagueRun(store, PlayerOperatedTeams{}, settings, lists, weights, dialogs, reseeder);
        benchmark::DoNotOptimize(report);
        // A dialog or a note means the run took a path other than the quiet one to be measured, so
        // the benchmark is given up rather than reported.
        if (dialogs.shown != 0 || !report.Notes().empty()) {
            state.SkipWithError("the run told the user something");
            return;
        }
    }
}
BENCHMARK(BM_LeagueRun26Teams)->Unit(benchmark::kMillisecond);

// The memory store with the bytes every save puts into the memory copy counted (a save
// there writes each record it plans, changed or not).
class CountedStore final : public MemoryLeagueStore {
public:
    using MemoryLeagueStore::MemoryLeagueStore;
    std::uint64_t bytes = 0;

protected:
    Status Commit(const SavePlan& plan) override {
        // Adds up the lengths of the planned writes: writes of 100 and 28 bytes add 128.
        for (const FileWrite& w : plan.writes) {
            bytes += w.bytes.size();
        }
        return Ok();
    }
};

void BM_LoadAndSave26Teams(benchmark::State& state) {
    NoDialogs dialogs;
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new store starts with its count at 0, so the check after the loop over the teams looks
        // at this round alone.
        CountedStore store(LeagueFiles());
        state.ResumeTiming();
        for (int k = 0; k < team_layout::kLeagueTeams; ++k) {
            LoadedTeam team;
            int game = 0;
            if (!store.Load(k, team, game).ok() || !store.Save(k, team, nullptr, dialogs)) {
                state.SkipWithError("load or save failed");
                return;
            }
        }
        // Guards the floor itself: a round that planned no bytes would make loading and saving
        // look cheaper than they are.
        if (store.bytes == 0) {
            state.SkipWithError("a round wrote nothing");
            return;
        }
        bytes += store.bytes;
    }
    // kAvgIterations divides the total by the number of rounds: 3 rounds of 1000 bytes each are
    // shown as 1000.
    state.counters["bytes_written"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadAndSave26Teams)->Unit(benchmark::kMillisecond);

namespace fs = std::filesystem;

// Truncating first leaves the file exactly as long as `bytes`, even when the round before had made
// it longer.
void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void BM_LeagueRunOnSetDurable(benchmark::State& state) {
    // The process id in the name keeps two benchmark processes running at once out of each other's
    // files.
    const fs::path dir =
        fs::temp_directory_path() / ("rinkwright-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::map<SetFile, Bytes> original;
    for (SetFile f : kAllSetFiles) {
        auto bytes = testing::SharedLeague().set->ReadAll(f);
        if (!bytes) {
            state.SkipWithError("the generated league cannot be read");
            return;
        }
        original[f] = *bytes;
    }
    NoDialogs dialogs;
    ui::MersenneRandom random;
    ui::SystemClock clock;
    Reseeder reseeder(random, clock);
    const SelectionWeights weights = SelectionWeights::Defaults();
    DiskFiles disk;
    // The set reaches the disk through this counting layer, while WriteFile goes round it, so
    // putting the original files back is not counted as the run's writing.
    testing::CountingFiles counted(disk);
    testing::WriteMeter meter(state, counted);
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& [f, bytes] : original) {
            // The files share the prefix BENCH in front of their set file names, the same prefix
            // the SetFiles below is opened with.
            WriteFile(dir / ("BENCH" + SetFileName(f)), bytes);
        }
        {
            SetFiles set(counted, (dir / "BENCH").string());
            InjurySettings settings;
            InjuryLists lists;
            state.ResumeTiming();
            const SetLeagueRun run = LeagueRunOnSet(set, PlayerOperatedTeams{}, settings, lists,
                                                    weights, dialogs, reseeder);
            benchmark::DoNotOptimize(run);
            // Leaves the loop instead of the function, so the directory is still removed at the
            // end.
            if (!run.committed || dialogs.shown != 0) {
                state.SkipWithError("the run did not land quietly");
                break;
            }
            if (!meter.RoundWrote()) {
                break;
            }
            // Stops the clock before the block ends, so that destroying the run's result, the
            // lists and the set is not timed. It is started again after the block because the next
            // round begins by pausing it.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_LeagueRunOnSetDurable)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
