#pragma once

#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/result.h"
#include "rinkwright/frame/records/set_files.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rinkwright {

struct DemoLeagueOptions {
    std::string prefix = "DEMO1"; // five characters
    std::uint64_t seed = 1;
    int gamesPlayed = 0;         // rounds of the schedule with results, 0..84
    std::vector<int> humanTeams; // league teams 0..25 with a human coach
};

// Number of spare key records prepared after the free pointer.
inline constexpr int kDemoSpareRecords = 120;
inline constexpr int kDemoFarmPlayers = 10;

// A complete set of invented players: every file of the set, by kind, byte for byte.
// The same options always give the same bytes.
Result<std::map<SetFile, Bytes>> GenerateDemoLeague(const DemoLeagueOptions& options);

// Writes the set into `directory` as prefix + "key.db" and so on, and, when asked, the
// same league as a default set (the default set's own file names) into `defaultSet`;
// without `setToo`, the default set only.
Status WriteDemoLeague(FileAccess& files, const std::filesystem::path& directory,
                       const DemoLeagueOptions& options,
                       const std::optional<std::filesystem::path>& defaultSet = std::nullopt,
                       bool setToo = true);

} // namespace rinkwright
