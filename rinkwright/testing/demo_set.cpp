/*
 * Generates a demo league in a temporary folder, opens it as a set, and reads teams, pointers or
 * raw bytes back from it. Setup and team loading turn a failed status into an exception, so a test
 * stops there.
 */
#include "rinkwright/testing/demo_set.h"

#include "rinkwright/editing/load_team.h"
#include "rinkwright/tools/demo_league.h"

#include <stdexcept>

namespace rinkwright::testing {

DemoSet::DemoSet(const std::string& prefix, std::uint64_t seed) {
    DemoLeagueOptions o;
    o.prefix = prefix;
    o.seed = seed;
    if (!WriteDemoLeague(files, dir.path(), o).ok()) {
        throw std::runtime_error("demo league");
    }
    // The path must end in the same prefix the league was written with.
    set = std::make_unique<SetFiles>(files, (dir / o.prefix).string());
}

Bytes DemoSet::File(SetFile f) const {
    return ReadBytes(set->Path(f));
}

LoadedTeam DemoSet::Load(int team) const {
    LoadedTeam t;
    if (!LoadTeam(*set, team, t).ok()) {
        throw std::runtime_error("load");
    }
    return t;
}

SquadPointers DemoSet::Squad(int team) const {
    const Bytes bytes = File(SetFile::Team);
    return *ReadSquadPointers(ByteReader(bytes, "tem"), team);
}

FarmPointers DemoSet::Farm(int team) const {
    const Bytes bytes = File(SetFile::Farm);
    return *ReadFarmPointers(ByteReader(bytes, "frm"), team);
}

} // namespace rinkwright::testing
