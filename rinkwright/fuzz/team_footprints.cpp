#include "rinkwright/fuzz/team_footprints.h"

#include "rinkwright/frame/records/key_layout.h"
#include "rinkwright/frame/records/pointer.h"
#include "rinkwright/frame/records/team_file.h"

#include <algorithm>

namespace rinkwright::fuzz {

bool TeamFootprints::Holds(int team) {
    auto& footprint = footprints_[static_cast<std::size_t>(team)];
    if (!footprint) {
        footprint = Measure(team);
    }
    if (footprint->failedAtStart) {
        return true;
    }
    if (compared_ != files_.Changes()) {
        for (std::size_t k = 0; k < kFiles; ++k) {
            now_[k] = files_.Compare(keys_[k]);
        }
        compared_ = files_.Changes();
    }
    return std::ranges::all_of(
        footprint->ranges, [&](const Range& r) { return now_[r.file].Same(r.offset, r.length); });
}

TeamFootprints::Footprint TeamFootprints::Measure(int team) const {
    Footprint f;
    const ByteView key = files_.StartBytes(keys_[kKeyFile]);
    auto squad = ReadSquadPointers(ByteReader(files_.StartBytes(keys_[kTeamFile]), "tem"), team);
    auto farm = ReadFarmPointers(ByteReader(files_.StartBytes(keys_[kFarmFile]), "frm"), team);
    if (!squad || !farm) {
        f.failedAtStart = true;
        return f;
    }
    f.ranges.push_back({kTeamFile, team_layout::SquadPointerPosition(team, 1) - 1,
                        pointer_layout::kSize * team_layout::kSquadLines});
    f.ranges.push_back({kFarmFile, farm_layout::BlockPosition(team) - 1,
                        pointer_layout::kSize * farm_layout::kSlots});
    const auto addKeys = [&](const auto& pointers) {
        for (const Pointer& p : pointers) {
            if (p.IsEmptyWhenLoading()) {
                continue;
            }
            if (p.Offset() + key_layout::kRecordSize > key.size()) {
                f.failedAtStart = true; // its key record was not all there
                return;
            }
            f.ranges.push_back({kKeyFile, p.Offset(), key_layout::kRecordSize});
        }
    };
    addKeys(*squad);
    addKeys(*farm);
    return f;
}

} // namespace rinkwright::fuzz
