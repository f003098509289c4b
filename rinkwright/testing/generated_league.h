#pragma once

#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/testing/set_fixture.h"

#include <memory>

namespace rinkwright::testing {

// A demo league written to disk once (seed 42, 40 rounds played) and opened as a set:
// the shared subject of the benchmarks.
struct GeneratedLeague {
    TempDir dir;
    DiskFiles files;
    std::unique_ptr<SetFiles> set;

    GeneratedLeague();
};

// One league for the whole benchmark program.
GeneratedLeague& SharedLeague();

} // namespace rinkwright::testing
