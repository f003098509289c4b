// The settings file as the main window's Open reads it: 26 coach entries, each human when
// its first byte is set, with a name of up to ten bytes. The read succeeds exactly when
// the last entry's name is inside the file.
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/fuzz/fuzz_target.h"

namespace rinkwright::fuzz {

Outcome RunTarget(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    Bytes settings = League().at(SetFile::Settings);
    Damage(input, settings);
    const ByteReader reader(settings, "FUZZ1set.db");

    auto coaches = ReadCoaches(reader);
    Require(coaches.ok() == (settings.size() >= settings_layout::kShortestFile),
            "the coaches read exactly when the file holds them");
    if (coaches) {
        for (int k = 0; k < team_layout::kLeagueTeams; ++k) {
            const CoachEntry& entry = (*coaches)[static_cast<std::size_t>(k)];
            const std::uint8_t first =
                settings[static_cast<std::size_t>(settings_layout::EntryPosition(k) - 1)];
            Require(entry.human == (first != 0), "a coach is human when his first byte is set");
            Require(entry.name.size() <= settings_layout::kCoachNameWidth &&
                        (entry.human || entry.name.empty()),
                    "a coach's name stays inside its field");
        }
    }
    return {{"coaches", coaches ? Ok() : Status(coaches.error())}};
}

} // namespace rinkwright::fuzz
