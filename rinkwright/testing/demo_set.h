#pragma once

#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/editing/player_table.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/testing/scripted_dialogs.h"
#include "rinkwright/testing/set_fixture.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rinkwright::testing {

// A generated demo league written to a temporary folder and opened as a set, with scripted
// dialogs: the subject of tests that read and write a whole set. Each read goes to the file
// on disk, so that it sees what a save wrote.
struct DemoSet {
    TempDir dir;
    DiskFiles files;
    std::unique_ptr<SetFiles> set;
    ui::testing::ScriptedDialogs dialogs;

    DemoSet(const std::string& prefix, std::uint64_t seed);

    Bytes File(SetFile f) const;
    // Throws when the team does not load.
    LoadedTeam Load(int team) const;
    SquadPointers Squad(int team) const;
    FarmPointers Farm(int team) const;
};

} // namespace rinkwright::testing
