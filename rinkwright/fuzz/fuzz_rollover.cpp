// The season roll-over of "Use as default" over scratch copies of a set whose key,
// team-history, career, team, farm and season files are cut, patched or grown: it either
// fails and leaves every scratch copy as it was, or moves the season into history, and
// the files on disk end exactly as the copies in memory do.
#include "rinkwright/frame/records/season_rollover.h"
#include "rinkwright/frame/records/team_layout.h"
#include "rinkwright/fuzz/fuzz_target.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>

namespace rinkwright::fuzz {

Outcome RunTarget(const std::uint8_t* data, std::size_t size) {
    using namespace team_layout;
    FuzzedDataProvider input(data, size);
    // Only the files the input damages are copied; the rest are read from the league.
    std::map<SetFile, Bytes> damaged;
    constexpr std::array kDamaged = {SetFile::Key,  SetFile::TeamHistory, SetFile::Career,
                                     SetFile::Team, SetFile::Farm,        SetFile::Season};
    for (SetFile kind : kDamaged) {
        if (input.ConsumeBool()) {
            Damage(input, damaged[kind] = League().at(kind));
        }
    }
    const auto file = [&](SetFile kind) -> const Bytes& {
        const auto it = damaged.find(kind);
        return it != damaged.end() ? it->second : League().at(kind);
    };

    RollOverScratch scratch{file(SetFile::Key), file(SetFile::TeamHistory), file(SetFile::Career),
                            file(SetFile::Team), file(SetFile::Season)};
    RollOverScratch before = scratch;
    const Status rolled = RollSeasonOver(scratch, file(SetFile::Farm), file(SetFile::Season));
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

    // The same through the file layer: the files change exactly as the copies did. The
    // set's farm and season files stay in memory between inputs; an input that damaged
    // them puts its own in.
    static MemoryFiles files;
    static const std::map<std::string, Bytes> setFiles = {
        {"/s/frm.db", League().at(SetFile::Farm)}, {"/s/sea.db", League().at(SetFile::Season)}};
    if (files.files.empty()) {
        files.files = setFiles;
    }
    files.Restore(setFiles);
    const RollOverPaths paths{"/s/key.rol", "/s/crt.rol", "/s/car.rol", "/s/tem.rol", "/s/sea.rol"};
    files.Change("/s/key.rol") = std::move(before.key);
    files.Change("/s/crt.rol") = std::move(before.teamHistory);
    files.Change("/s/car.rol") = std::move(before.career);
    files.Change("/s/tem.rol") = std::move(before.team);
    files.Change("/s/sea.rol") = std::move(before.season);
    for (const auto& [kind, name] :
         {std::pair{SetFile::Farm, "/s/frm.db"}, std::pair{SetFile::Season, "/s/sea.db"}}) {
        if (const auto it = damaged.find(kind); it != damaged.end()) {
            files.Change(name) = std::move(it->second);
        }
    }
    const Status onDisk = RollSeasonOver(files, paths, "/s/frm.db", "/s/sea.db");
    Require(onDisk.ok() == rolled.ok(), "the file layer's roll-over agrees with the copies'");
    const auto written = [&](const char* name) {
        const auto it = files.files.find(name);
        return it != files.files.end() ? ByteView(it->second) : ByteView();
    };
    const auto equal = [](ByteView a, const Bytes& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    };
    Require(equal(written("/s/key.rol"), scratch.key) &&
                equal(written("/s/crt.rol"), scratch.teamHistory) &&
                equal(written("/s/car.rol"), scratch.career) &&
                equal(written("/s/tem.rol"), scratch.team) &&
                equal(written("/s/sea.rol"), scratch.season),
            "the files end as the copies in memory");
    return {{"roll-over", rolled}};
}

} // namespace rinkwright::fuzz
