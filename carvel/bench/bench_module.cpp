// Listing and extracting every group icon of a large module: one built here with 2,000
// groups, and the largest real module at hand (Wine's shell32.dll).
#include "carvel/formats/module.h"
#include "carvel/testing/module_builder.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

class NoMessages final : public carvel::IMessageSink {
public:
    void ShowMessage(const std::string&, const std::string&) override {}
};

class CountingList final : public carvel::IGroupIconList {
public:
    int AddString(const std::string& text) override {
        bytes += text.size();
        return items++;
    }
    void SetItemKey(int, const carvel::GroupKey&) override {}
    int items = 0;
    std::size_t bytes = 0;
};

const std::string& LargeModule() {
    static const std::string path = [] {
        const carvel::Bytes bytes = carvel::test::BuildManyGroupsPe(2000);
        const std::string out =
            (std::filesystem::temp_directory_path() / "carvel-bench-2000-groups.dll").string();
        std::ofstream(out, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return out;
    }();
    return path;
}

const char* const kRealModule = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/shell32.dll";

std::unique_ptr<carvel::ModuleFile> Open(const std::string& path, benchmark::State& state) {
    auto opened = carvel::OpenModule(path);
    if (!(opened).ok()) {
        state.SkipWithError(("cannot open " + path).c_str());
        return nullptr;
    }
    return std::move((opened).value());
}

void ListModule(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        auto module = Open(path, state);
        if (!module) {
            return;
        }
        CountingList list;
        carvel::EnumGroupIconNames(*module, list);
        benchmark::DoNotOptimize(list.bytes);
        state.counters["groups"] = list.items;
    }
}

void ExtractModule(benchmark::State& state, const std::string& path) {
    NoMessages messages;
    for (auto _ : state) {
        auto module = Open(path, state);
        if (!module) {
            return;
        }
        std::size_t bytes = 0;
        for (const carvel::GroupKey& key : module->GroupIcons()) {
            if (auto set = carvel::ReadModuleIconGroup(*module, path, &key, messages)) {
                for (const carvel::IconImage& image : set->images) {
                    bytes += image.BlockSize();
                }
            }
        }
        benchmark::DoNotOptimize(bytes);
        state.SetBytesProcessed(state.bytes_processed() + static_cast<std::int64_t>(bytes));
    }
}

void BM_ListBuilt2000(benchmark::State& state) {
    ListModule(state, LargeModule());
}
void BM_ExtractBuilt2000(benchmark::State& state) {
    ExtractModule(state, LargeModule());
}
void BM_ListShell32(benchmark::State& state) {
    ListModule(state, kRealModule);
}
void BM_ExtractShell32(benchmark::State& state) {
    ExtractModule(state, kRealModule);
}

BENCHMARK(BM_ListBuilt2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtractBuilt2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListShell32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtractShell32)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
