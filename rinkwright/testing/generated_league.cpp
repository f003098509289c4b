/*
 * Writes the demo league straight through `files` and then opens it through `counted`, so the
 * counts leave out the generation itself.
 */
#include "rinkwright/testing/generated_league.h"

#include "rinkwright/tools/demo_league.h"

#include <cstdlib>

namespace rinkwright::testing {

GeneratedLeague::GeneratedLeague() : GeneratedLeague([](const std::filesystem::path&) {}) {}

GeneratedLeague::GeneratedLeague(const std::function<void(const std::filesystem::path&)>& arrange) {
    DemoLeagueOptions options;
    options.seed = 42;
    options.gamesPlayed = 40;
    if (!WriteDemoLeague(files, dir.path(), options).ok()) {
        std::abort(); // a benchmark without its league measures nothing
    }
    arrange(dir.path());
    set = std::make_unique<SetFiles>(counted, (dir / options.prefix).string());
}

// Built on the first call and kept until exit, so changes one benchmark saves are seen by the
// next.
GeneratedLeague& SharedLeague() {
    static GeneratedLeague league;
    return league;
}

} // namespace rinkwright::testing
