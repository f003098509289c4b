// The team file as the main window's Open and the team lists read it: the 28 names, the
// abbreviations, the game counters and the squad pointers, from a file cut, patched or
// grown. Each read succeeds exactly when its bytes are inside the file, and a name never
// holds more than its field or a NUL.
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/fuzz/fuzz_target.h"

namespace rinkwright::fuzz {

Outcome RunTarget(const std::uint8_t* data, std::size_t size) {
    using namespace team_layout;
    FuzzedDataProvider input(data, size);
    Bytes team = League().at(SetFile::Team);
    Damage(input, team);
    const ByteReader reader(team, "FUZZ1tem.db");
    const auto covers = [&](std::uint64_t position, std::size_t count) {
        return position - 1 + count <= team.size();
    };

    Outcome outcome;
    auto names = ReadTeamNames(reader);
    Require(names.ok() == covers(BytePosition(kTeams - 1, kNameByte), kNameWidth),
            "the team names read exactly when the file holds them");
    if (names) {
        for (const std::string& name : *names) {
            Require(name.size() <= kNameWidth && name.find('\0') == std::string::npos,
                    "a team name stays inside its field");
        }
    }
    outcome.push_back({"team names", names ? Ok() : Status(names.error())});

    for (int t = 0; t < kTeams; ++t) {
        auto abbreviation = ReadAbbreviation(reader, t);
        Require(abbreviation.ok() == covers(BytePosition(t, kAbbreviationByte), kAbbreviationWidth),
                "an abbreviation reads exactly when the file holds it");
        Require(!abbreviation || abbreviation->size() <= kAbbreviationWidth,
                "an abbreviation stays inside its field");
        auto games = ReadGameCount(reader, t);
        Require(games.ok() == covers(BytePosition(t, kSecondGameCounterByte), 1),
                "the game counters read exactly when the file holds them");
        Require(!games || (*games >= 0 && *games <= 510), "a game count is two bytes' sum");
        auto squad = ReadSquadPointers(reader, t);
        Require(squad.ok() == covers(SquadPointerPosition(t, 1), 4 * kSquadLines),
                "the squad pointers read exactly when the file holds them");
        if (!abbreviation || !games || !squad) {
            outcome.push_back({"team " + std::to_string(t), !abbreviation
                                                                ? Status(abbreviation.error())
                                                            : !games ? Status(games.error())
                                                                     : Status(squad.error())});
        }
    }
    return outcome;
}

} // namespace rinkwright::fuzz
