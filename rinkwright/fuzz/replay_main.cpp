// Replays the team-load entry over files (see replay_files.h).
#include "rinkwright/fuzz/fuzz_team_load.h"
#include "rinkwright/fuzz/replay_files.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    return rinkwright::fuzz::ReplayFiles(
        argc, argv, [](std::string_view name, const std::vector<std::uint8_t>& data) {
            // One call gives both results, each with its own status, so a refused load still shows
            // what the schedule read came to.
            const auto result = rinkwright::fuzz::LoadDamaged(data.data(), data.size());
            std::cout << name << ": team " << result.team << " "
                      << (result.load ? std::string("loaded")
                                      : "refused: " + result.load.error().message)
                      << "; schedule "
                      << (result.schedule ? std::string("read")
                                          : "refused: " + result.schedule.error().message)
                      << "\n";
            // Both statuses go back, successes too; with --refused-with a file passes when either
            // the load or the schedule read failed with the wanted text.
            return std::vector<rinkwright::Status>{result.load, result.schedule};
        });
}
