// The season roll-over of "Use as default" over scratch copies of a set whose key,
// team-history, career, team, farm and season files are cut, patched or grown: it either
// fails and leaves every scratch copy as it was, or moves the season into history, and
// the files on disk end exactly as the copies in memory do.
#include "rinkwright/frame/records/season_rollover.h"
#include "rinkwright/frame/records/team_layout.h"
#include "rinkwright/fuzz/fuzz_target.h"

#include <algorithm>
#include <array>

namespace rinkwright::fuzz {

Outcome RunTarget(const std::uint8_t* data, std::size_t size) {
    using namespace team_layout;
    FuzzedDataProvider input(data, size);
    std::map<SetFile, Bytes> league = League();
    constexpr std::array kDamaged = {SetFile::Key,  SetFile::TeamHistory, SetFile::Career,
                                     SetFile::Team, SetFile::Farm,        SetFile::Season};
    for (SetFile kind : kDamaged) {
        if (input.ConsumeBool()) {
            Damage(input, league[kind]);
        }
    }

    RollOverScratch scratch{league[SetFile::Key], league[SetFile::TeamHistory],
                            league[SetFile::Career], league[SetFile::Team],
                            league[SetFile::Season]};
    const RollOverScratch before = scratch;
    const Status rolled = RollSeasonOver(scratch, league[SetFile::Farm], league[SetFile::Season]);
    const auto same = [](const RollOverScratch& a, const RollOverScratch& b) {
        return a.key == b.key && a.teamHistory == b.teamHistory && a.career == b.career &&
               a.team == b.team && a.season == b.season;
    };
    if (!rolled) {
        Require(same(scratch, before), "a failed roll-over leaves the scratch copies alone");
    } else {
        Require(scratch.key.size() >= before.key.size() &&
                    scratch.career.size() >= before.career.size() &&
                    scratch.season.size() >= before.season.size() &&
                    scratch.team.size() == before.team.size(),
                "a roll-over never shortens a file");
        for (int k = 0; k < kLeagueTeams; ++k) {
            const auto block = static_cast<std::ptrdiff_t>(BytePosition(k, kSeasonBlockByte) - 1);
            Require(std::all_of(scratch.team.begin() + block,
                                scratch.team.begin() + block + kSeasonBlockSize,
                                [](std::uint8_t b) { return b == 0; }),
                    "every league team's season block is zeroed");
        }
    }

    // The same through the file layer: the files change exactly as the copies did.
    MemoryFiles files;
    const RollOverPaths paths{"/s/key.rol", "/s/crt.rol", "/s/car.rol", "/s/tem.rol", "/s/sea.rol"};
    files.files["/s/key.rol"] = before.key;
    files.files["/s/crt.rol"] = before.teamHistory;
    files.files["/s/car.rol"] = before.career;
    files.files["/s/tem.rol"] = before.team;
    files.files["/s/sea.rol"] = before.season;
    files.files["/s/frm.db"] = league[SetFile::Farm];
    files.files["/s/sea.db"] = league[SetFile::Season];
    const Status onDisk = RollSeasonOver(files, paths, "/s/frm.db", "/s/sea.db");
    Require(onDisk.ok() == rolled.ok(), "the file layer's roll-over agrees with the copies'");
    const RollOverScratch written{files.files["/s/key.rol"], files.files["/s/crt.rol"],
                                  files.files["/s/car.rol"], files.files["/s/tem.rol"],
                                  files.files["/s/sea.rol"]};
    Require(same(written, scratch), "the files end as the copies in memory");
    return {{"roll-over", rolled}};
}

} // namespace rinkwright::fuzz
