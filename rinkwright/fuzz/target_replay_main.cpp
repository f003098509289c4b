// Replays a target's one entry over files (see replay_files.h).
#include "rinkwright/fuzz/fuzz_target.h"
#include "rinkwright/fuzz/replay_files.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

// Turns on the full checks before the first file runs. The callback prints each step and returns
// the bare statuses, which ReplayFiles searches for the expected refusal. A broken invariant
// aborts inside RunTarget, so the files after it are not run.
int main(int argc, char** argv) {
    rinkwright::fuzz::ExhaustiveChecks() = true;
    return rinkwright::fuzz::ReplayFiles(
        argc, argv, [](std::string_view name, const std::vector<std::uint8_t>& data) {
            const auto outcome = rinkwright::fuzz::RunTarget(data.data(), data.size());
            std::vector<rinkwright::Status> steps;
            std::cout << name << ":\n";
            for (const auto& step : outcome) {
                std::cout << "  " << step.what << ": "
                          << (step.status ? std::string("ok")
                                          : "refused: " + step.status.error().message)
                          << "\n";
                steps.push_back(step.status);
            }
            return steps;
        });
}
