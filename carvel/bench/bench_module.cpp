// Listing and extracting every group icon of a module, the way carvel-cli does it:
// modules built here with 1,000 to 32,000 numbered or named groups and one of 2,000
// groups of about 150 KB each (300 MB), and the largest real module at hand (Wine's
// shell32.dll; CARVEL_SHELL32 names another copy). A missing input stops the program
// with an error before anything is timed.
#include "carvel/images/ico_file.h"
#include "carvel/io/byte_source.h"
#include "carvel/io/file_output.h"
#include "carvel/modules/module_internal.h"
#include "carvel/sources/icon_source.h"
#include "carvel/testing/module_builder.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Set when a benchmark could not run; the program then ends with a failure.
bool failed = false;

void Fail(benchmark::State& state, const std::string& why) {
    failed = true;
    state.SkipWithError(why.c_str());
}

class NoMessages final : public carvel::IMessageSink {
public:
    void ShowMessage(const std::string&, const std::string&) override {}
};

const fs::path& WorkFolder() {
    static const fs::path folder = [] {
        const fs::path f = fs::temp_directory_path() / "carvel-bench-modules";
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

// A built module, written once per run.
const std::string& Built(std::size_t groups, bool named, bool large) {
    static std::map<std::tuple<std::size_t, bool, bool>, std::string> built;
    auto& path = built[{groups, named, large}];
    if (path.empty()) {
        carvel::test::ManyGroupsShape shape;
        shape.named = named;
        if (large) {
            shape.images = {{192, 32}};
        }
        const carvel::Bytes bytes = carvel::test::BuildManyGroupsPe(groups, shape);
        path = (WorkFolder() / ((named   ? "named-"
                                 : large ? "large-"
                                         : "num-") +
                                std::to_string(groups) + ".dll"))
                   .string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    return path;
}

std::string Shell32() {
    const char* chosen = std::getenv("CARVEL_SHELL32");
    return chosen != nullptr ? chosen : "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/shell32.dll";
}

// Every group of `module` described as the listing does; the number of images.
std::size_t DescribeAll(carvel::ModuleFile& module, const std::string& path,
                        carvel::IMessageSink& messages) {
    carvel::ModuleBudget budget(module);
    std::size_t images = 0;
    carvel::DescribeModuleGroups(
        module, path, messages, budget,
        [&](std::size_t, const std::vector<carvel::IconImageShape>* shapes) {
            images += shapes != nullptr ? shapes->size() : 0;
        });
    return images;
}

// What `carvel-cli list` does: open, sort the items, describe every group from its
// images' headers under one budget.
void List(benchmark::State& state, const std::string& path) {
    NoMessages messages;
    std::size_t images = 0;
    for (auto _ : state) {
        auto opened = carvel::IconSource::OpenForListing(path, messages, nullptr);
        if (!opened) {
            Fail(state, "cannot open " + path);
            return;
        }
        carvel::ModuleFile& module = *opened.value()->Module();
        images = DescribeAll(module, path, messages);
        benchmark::DoNotOptimize(images);
    }
    state.counters["images"] = static_cast<double>(images);
}

// The groups of a module described through a source that maps the whole file, or
// through the windows the source falls back to (32-bit systems, failed mappings): the
// ratio of the two is what mapping the file once saves. No list sorting here.
void Describe(benchmark::State& state, const std::string& path, carvel::FileMapping mapping) {
    NoMessages messages;
    std::size_t images = 0;
    for (auto _ : state) {
        auto source = carvel::OpenFileSource(path, mapping);
        auto opened = source ? carvel::OpenModuleFromSource(std::move(source))
                             : carvel::OpenModule(path); // fails as the open would
        if (!opened) {
            Fail(state, "cannot open " + path);
            return;
        }
        carvel::ModuleFile& module = *opened.value();
        images = DescribeAll(module, path, messages);
        benchmark::DoNotOptimize(images);
    }
    state.counters["images"] = static_cast<double>(images);
}

// What `carvel-cli extract --all` does: plan every group, read them in file order and
// write each as one .ico into a fresh folder.
void Extract(benchmark::State& state, const std::string& path) {
    NoMessages messages;
    std::int64_t bytes = 0;
    const fs::path out = WorkFolder() / "out";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        state.ResumeTiming();
        auto opened = carvel::OpenModule(path);
        if (!opened) {
            Fail(state, "cannot open " + path);
            return;
        }
        carvel::ModuleFile& module = *opened.value();
        carvel::ModuleBudget budget(module);
        std::vector<carvel::GroupPlan> plans;
        for (const carvel::GroupKey& key : module.GroupIcons()) {
            if (auto plan = carvel::PlanModuleGroup(module, path, key, messages, &budget)) {
                plans.push_back(std::move(*plan));
            }
        }
        std::stable_sort(plans.begin(), plans.end(), [](const auto& a, const auto& b) {
            return a.firstOffset < b.firstOffset;
        });
        carvel::OutputFolder folder(out.string());
        std::size_t n = 0;
        for (const carvel::GroupPlan& plan : plans) {
            if (auto set = carvel::ReadPlannedGroup(module, plan, path, messages)) {
                const carvel::Bytes ico = carvel::SerializeIco(*set);
                bytes += static_cast<std::int64_t>(ico.size());
                if (!folder.Write(std::to_string(n++) + ".ico", ico)) {
                    Fail(state, "cannot write into " + out.string());
                    return;
                }
            }
        }
    }
    state.SetBytesProcessed(bytes);
}

void BM_ListNumbered(benchmark::State& state) {
    List(state, Built(static_cast<std::size_t>(state.range(0)), false, false));
}
void BM_ListNamed(benchmark::State& state) {
    List(state, Built(static_cast<std::size_t>(state.range(0)), true, false));
}
void BM_DescribeNumberedMappedWhole(benchmark::State& state) {
    Describe(state, Built(static_cast<std::size_t>(state.range(0)), false, false),
             carvel::FileMapping::WholeWherePossible);
}
void BM_DescribeNumberedThroughWindows(benchmark::State& state) {
    Describe(state, Built(static_cast<std::size_t>(state.range(0)), false, false),
             carvel::FileMapping::WindowsOnly);
}
void BM_ExtractNumbered(benchmark::State& state) {
    Extract(state, Built(static_cast<std::size_t>(state.range(0)), false, false));
}
void BM_ExtractNamed(benchmark::State& state) {
    Extract(state, Built(static_cast<std::size_t>(state.range(0)), true, false));
}
void BM_ListLarge2000(benchmark::State& state) {
    List(state, Built(2000, false, true));
}
void BM_ExtractLarge2000(benchmark::State& state) {
    Extract(state, Built(2000, false, true));
}
void BM_ListShell32(benchmark::State& state) {
    List(state, Shell32());
}
void BM_ExtractShell32(benchmark::State& state) {
    Extract(state, Shell32());
}

// Time per group stays flat from 1,000 to 32,000 groups when listing is linear.
BENCHMARK(BM_ListNumbered)->RangeMultiplier(2)->Range(1000, 32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListNamed)->RangeMultiplier(2)->Range(1000, 32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescribeNumberedMappedWhole)->Arg(1000)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescribeNumberedThroughWindows)->Arg(1000)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractNumbered)
    ->RangeMultiplier(2)
    ->Range(1000, 32000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractNamed)->RangeMultiplier(2)->Range(1000, 32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListLarge2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractLarge2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListShell32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractShell32)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Skipping a missing module would still end with success: stop first instead.
    const std::string shell32 = Shell32();
    if (!fs::is_regular_file(shell32)) {
        std::fprintf(stderr,
                     "bench_module: %s is missing (install libwine, or set CARVEL_SHELL32)\n",
                     shell32.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(WorkFolder());
    return failed ? 1 : 0;
}
