#pragma once

// For benchmark programs only: needs Google Benchmark.
#include "rinkwright/testing/counting_files.h"

#include <benchmark/benchmark.h>
#include <cstdint>

namespace rinkwright::testing {

// Checks after every timed round that it wrote something, and reports the bytes written
// and the flushes made per round. A round that wrote nothing stops the benchmark: its
// time would be that of a save with nothing to save.
class WriteMeter {
public:
    WriteMeter(benchmark::State& state, const CountingFiles& files)
        : state_(state), files_(files), start_(files.Counts()), last_(start_.bytes) {}
    WriteMeter(const WriteMeter&) = delete;
    WriteMeter& operator=(const WriteMeter&) = delete;

    // False (and the benchmark failed) when the round wrote nothing.
    bool RoundWrote() {
        const std::uint64_t now = files_.Counts().bytes;
        if (now == last_) {
            state_.SkipWithError("a round wrote nothing");
            return false;
        }
        last_ = now;
        return true;
    }

    ~WriteMeter() {
        const WriteCounts& end = files_.Counts();
        const auto perRound = [](std::uint64_t n) {
            return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations);
        };
        state_.counters["bytes_written"] = perRound(end.bytes - start_.bytes);
        state_.counters["writes"] = perRound(end.writes - start_.writes);
        state_.counters["flushes"] = perRound(end.flushes - start_.flushes);
    }

private:
    benchmark::State& state_;
    const CountingFiles& files_;
    WriteCounts start_;
    std::uint64_t last_;
};

} // namespace rinkwright::testing
