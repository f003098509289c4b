#pragma once

// Which teams of a watched set in memory are known to load as they did at the start
// without loading them: what the editing path target asks after every save.

#include "rinkwright/frame/records/team_layout.h"
#include "rinkwright/fuzz/fuzz_support.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rinkwright::fuzz {

// What can make a team's load fail: its squad and farm pointers and the key record each
// of them leads to (which holds the pointers to the player's other records and whether he
// is a goalie). Every other read of a load fails only when its record reaches past the end
// of its file, and no file shrinks (the target checks that first): while these bytes are
// as they were at the start, the team loads if it loaded then. Saving one team leaves the
// others' bytes alone unless their records overlap, so most teams need no load to be
// checked. The set is the one under SetDatabasePath(); `files` must be watched.
class TeamFootprints {
public:
    explicit TeamFootprints(const MemoryFiles& files) : files_(files) {}

    // Whether team `team` is known to load now if it loaded when Watch() was called.
    bool Holds(int team);

private:
    enum : std::size_t { kTeamFile, kFarmFile, kKeyFile, kFiles };
    struct Range {
        std::size_t file, offset, length;
    };
    struct Footprint {
        bool failedAtStart = false; // a read the load makes was not all there
        std::vector<Range> ranges;
    };
    Footprint Measure(int team) const;

    const MemoryFiles& files_;
    const std::array<std::string, kFiles> keys_{SetKey(SetFile::Team), SetKey(SetFile::Farm),
                                                SetKey(SetFile::Key)};
    std::array<std::optional<Footprint>, team_layout::kTeams> footprints_{};
    std::optional<std::uint64_t> compared_; // the count of changes now_ was taken at
    std::array<MemoryFiles::Compared, kFiles> now_{};
};

} // namespace rinkwright::fuzz
