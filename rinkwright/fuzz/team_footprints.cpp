/*
 * Tells whether the bytes one team depends on are still as they were when watching began. Measure
 * follows the team's squad and farm pointers in the starting files to their key records and lists
 * those byte ranges. Holds keeps that list for each team and compares the ranges with the present
 * files.
 */
#include "rinkwright/fuzz/team_footprints.h"

#include "rinkwright/frame/records/key_layout.h"
#include "rinkwright/frame/records/pointer.h"
#include "rinkwright/frame/records/team_file.h"

#include <algorithm>
#include <cstring>

namespace rinkwright::fuzz {

namespace {

// The files a load reads, each with the one it stands for in `other`.
template <typename Each> bool AllFiles(const TeamFileViews& a, const TeamFileViews& b, Each each) {
    return each(a.pointer, b.pointer) && each(a.team, b.team) && each(a.farm, b.farm) &&
           each(a.key, b.key) && each(a.attribute, b.attribute) && each(a.career, b.career) &&
           each(a.season, b.season);
}

} // namespace

bool TeamFootprints::Holds(int team, const TeamFileViews& now) {
    // StartBytes may view the live file until its first change, so a moved change count means the
    // views must be fetched again.
    if (startAt_ != files_.Changes()) {
        static const std::array<std::string, 7> keys{
            SetKey(SetFile::Pointer), SetKey(SetFile::Team),      SetKey(SetFile::Farm),
            SetKey(SetFile::Key),     SetKey(SetFile::Attribute), SetKey(SetFile::Career),
            SetKey(SetFile::Season)};
        ByteView* views[] = {&start_.pointer,   &start_.team,   &start_.farm,  &start_.key,
                             &start_.attribute, &start_.career, &start_.season};
        // Names and views are paired by index, so both lists must keep the same order.
        for (std::size_t k = 0; k < keys.size(); ++k) {
            *views[k] = files_.StartBytes(keys[k]);
        }
        startAt_ = files_.Changes();
    }
    auto& footprint = footprints_[static_cast<std::size_t>(team)];
    if (!footprint) {
        footprint = Measure(team);
    }
    // Nothing is compared for a team whose starting pointers or key records could not be read.
    if (footprint->failedAtStart) {
        return true;
    }
    const auto longEnough = [](ByteView start, ByteView file) {
        return file.size() >= start.size();
    };
    // Files may grow but not shrink. This also keeps the memcmp below inside the present files, as
    // its ranges were measured within the starting ones.
    if (!AllFiles(start_, now, longEnough)) {
        return false;
    }
    // Indexed by a range's file number, so the order must match those constants.
    const std::array<std::pair<ByteView, ByteView>, 3> files{
        {{start_.team, now.team}, {start_.farm, now.farm}, {start_.key, now.key}}};
    return std::ranges::all_of(footprint->ranges, [&](const Range& r) {
        const auto& [was, is] = files[r.file];
        return std::memcmp(was.data() + r.offset, is.data() + r.offset, r.length) == 0;
    });
}

TeamFootprints::Footprint TeamFootprints::Measure(int team) const {
    Footprint f;
    const ByteView key = start_.key;
    auto squad = ReadSquadPointers(ByteReader(start_.team, "tem"), team);
    auto farm = ReadFarmPointers(ByteReader(start_.farm, "frm"), team);
    if (!squad || !farm) {
        f.failedAtStart = true;
        return f;
    }
    // Positions count from 1 and offsets from 0, hence the - 1.
    f.ranges.push_back({kTeamFile, team_layout::SquadPointerPosition(team, 1) - 1,
                        pointer_layout::kSize * team_layout::kSquadLines});
    f.ranges.push_back({kFarmFile, farm_layout::BlockPosition(team) - 1,
                        pointer_layout::kSize * farm_layout::kSlots});
    const auto addKeys = [&](const auto& pointers) {
        for (const Pointer& p : pointers) {
            if (p.IsEmptyWhenLoading()) {
                continue;
            }
            // A record ending exactly at the end of the file still fits.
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
