#pragma once

#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/toolkit/dialogs.h"
#include "rinkwright/testing/counting_files.h"
#include "rinkwright/testing/set_fixture.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rinkwright::testing {

// A demo league written to disk once (seed 42, 40 rounds played) and opened as a set:
// the shared subject of the benchmarks. The set writes through `counted`, so that a
// benchmark can show what its rounds wrote.
struct GeneratedLeague {
    TempDir dir;
    DiskFiles files;
    CountingFiles counted{files};
    std::unique_ptr<SetFiles> set;

    GeneratedLeague();
    // `arrange` changes the written folder before the set is opened on it.
    explicit GeneratedLeague(const std::function<void(const std::filesystem::path&)>& arrange);
};

// One league for the whole benchmark program.
GeneratedLeague& SharedLeague();

// Answers every box with OK and counts them: a box in a benchmark means a failed step, and
// the benchmark stops on it.
class NoDialogs final : public ui::MessageOnlyDialogs {
public:
    ui::Answer Message(const std::string&, const std::string&, ui::MessageStyle) override {
        ++shown;
        return ui::Answer::Ok;
    }
    int shown = 0;
};

} // namespace rinkwright::testing
