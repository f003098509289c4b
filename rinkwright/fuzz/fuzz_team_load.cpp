// Loads teams and the schedule from a generated league that the input has damaged:
// bytes overwritten anywhere and files cut short. Whatever the damage, a load either
// succeeds with every row read from inside its files or fails with a message; it
// never reads past a file.
#include "rinkwright/fuzz/fuzz_team_load.h"

#include "rinkwright/editing/load_team.h"
#include "rinkwright/frame/records/schedule_file.h"
#include "rinkwright/tools/demo_league.h"

#include <array>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>

namespace {

using rinkwright::Bytes;
using rinkwright::SetFile;

// Generated once per process; LoadDamaged copies the map for each input, so damage never reaches
// this one.
const std::map<SetFile, Bytes>& League() {
    static const auto league = [] {
        rinkwright::DemoLeagueOptions options;
        options.seed = 7;
        options.gamesPlayed = 20;
        auto generated = rinkwright::GenerateDemoLeague(options);
        if (!generated) {
            std::abort();
        }
        return std::move(generated).value();
    }();
    return league;
}

// The files LoadDamaged reads: seven for the team, then the schedule. Their order decides which
// part of the input damages which file, so reordering them changes what a saved input does.
constexpr std::array kDamaged = {SetFile::Pointer, SetFile::Team,      SetFile::Farm,
                                 SetFile::Key,     SetFile::Attribute, SetFile::Career,
                                 SetFile::Season,  SetFile::Schedule};

// The cut comes first, so patch offsets fall inside what is left. Nothing here lengthens a file,
// and one cut to zero takes no patches.
void Damage(FuzzedDataProvider& input, Bytes& file) {
    if (input.ConsumeBool() && !file.empty()) {
        file.resize(input.ConsumeIntegralInRange<std::size_t>(0, file.size() - 1));
    }
    const int patches = input.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < patches && !file.empty(); ++i) {
        const auto at = input.ConsumeIntegralInRange<std::size_t>(0, file.size() - 1);
        const auto bytes =
            input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(1, 8));
        // Bytes past the end are dropped: three at offset 99 of a 100-byte file change only the
        // last one.
        for (std::size_t k = 0; k < bytes.size() && at + k < file.size(); ++k) {
            file[at + k] = bytes[k];
        }
    }
}

} // namespace

namespace rinkwright::fuzz {

DamagedLoad LoadDamaged(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::map<SetFile, Bytes> files = League();
    for (SetFile kind : kDamaged) {
        // An input that has run dry answers false, so the files not yet reached stay whole.
        if (input.ConsumeBool()) {
            Damage(input, files[kind]);
        }
    }

    TeamFiles team;
    team.pointer = files[SetFile::Pointer];
    team.team = files[SetFile::Team];
    team.farm = files[SetFile::Farm];
    team.key = files[SetFile::Key];
    team.attribute = files[SetFile::Attribute];
    team.career = files[SetFile::Career];
    team.season = files[SetFile::Season];

    DamagedLoad result;
    LoadedTeam loaded;
    // Drawn after the damage; with no input left it is team 0.
    result.team = input.ConsumeIntegralInRange(0, 27);
    result.load = LoadTeam(team, result.team, loaded);

    const ByteReader schedule(files[SetFile::Schedule], "sch.db");
    // The schedule is read even when the team failed to load, so one input tries both. Only the
    // outcome is kept.
    if (auto read = ReadSchedule(schedule); !read) {
        result.schedule = read.error();
    } else {
        result.schedule = Ok();
    }
    return result;
}

} // namespace rinkwright::fuzz
