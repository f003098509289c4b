#pragma once

// Which teams of a watched set in memory are known to load as they did at the start
// without loading them: what the editing path target asks after every save.

#include "rinkwright/editing/load_team.h"
#include "rinkwright/frame/records/team_layout.h"
#include "rinkwright/fuzz/fuzz_support.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace rinkwright::fuzz {

// What can make a team's load fail: its squad and farm pointers and the key record each
// of them leads to (which holds the pointers to the player's other records and whether he
// is a goalie). The one refusal made on values, key records of two rows that overlap,
// looks at the pointers alone. Every other read of a load fails only when its record
// reaches past the end of its file: while these bytes of the files a load reads are as they were at
// the start and none of those files is shorter, the team loads if it loaded then. Saving one team
// leaves the others' bytes alone unless their records overlap, so most teams need no load
// to be checked. The start is the set under SetDatabasePath() in `files` when Watch() was
// called.
class TeamFootprints {
public:
    explicit TeamFootprints(const MemoryFiles& files) : files_(files) {}

    // Whether team `team`, read from `now`, is known to load if it loaded at the start.
    bool Holds(int team, const TeamFileViews& now);

private:
    enum : std::size_t { kTeamFile, kFarmFile, kKeyFile };
    struct Range {
        std::size_t file, offset, length;
    };
    struct Footprint {
        bool failedAtStart = false; // a read the load makes was not all there
        std::vector<Range> ranges;
    };
    Footprint Measure(int team) const;

    const MemoryFiles& files_;
    // The start's bytes: a file's own until its first change, then the copy kept of it, so
    // they are looked up again after every change.
    TeamFileViews start_;
    std::optional<std::uint64_t> startAt_;
    std::array<std::optional<Footprint>, team_layout::kTeams> footprints_{};
};

} // namespace rinkwright::fuzz
