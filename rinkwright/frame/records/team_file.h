#pragma once

#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/pointer.h"
#include "rinkwright/frame/records/team_layout.h"

#include <array>
#include <cstdint>
#include <string>

namespace rinkwright {

using SquadPointers = std::array<Pointer, team_layout::kSquadLines>;
using FarmPointers = std::array<Pointer, farm_layout::kSlots>;
using LinesBlock = std::array<std::uint8_t, team_layout::kLinesSize>;

// Team file. `team` is 0..27 throughout; the callers keep it in range.
Result<std::string> ReadTeamName(const ByteReader& teamFile, int team);
Result<std::array<std::string, team_layout::kTeams>> ReadTeamNames(const ByteReader& teamFile);
Result<std::string> ReadAbbreviation(const ByteReader& teamFile, int team);
// The sum of the two game counters.
Result<int> ReadGameCount(const ByteReader& teamFile, int team);
Result<SquadPointers> ReadSquadPointers(const ByteReader& teamFile, int team);
Result<LinesBlock> ReadLinesBlock(const ByteReader& teamFile, int team);
// The lines block is always written twice in a row: 124 bytes at the block's position.
std::array<std::uint8_t, 2 * team_layout::kLinesSize> EncodeLinesWrite(const LinesBlock& lines);

// Farm file: the 64 pointers of a team's block, empty slots included.
Result<FarmPointers> ReadFarmPointers(const ByteReader& farmFile, int team);

// Settings file.
struct CoachEntry {
    bool human = false;
    std::string name; // the 10 bytes up to the first NUL, for a human coach
};
Result<std::array<CoachEntry, team_layout::kLeagueTeams>>
ReadCoaches(const ByteReader& settingsFile);

} // namespace rinkwright
