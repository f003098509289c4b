/*
 * Reads team names, abbreviations, game counts, pointers, lines records and coach entries from
 * fixed positions in the team, farm and settings files, and builds the bytes for storing a lines
 * record. Each reader turns a zero-based team number into a 1-based file position, fetches the
 * bytes through ByteReader and passes a failed fetch's error on unchanged. Nothing is kept between
 * calls, and the team number is not checked here.
 */
#include "rinkwright/frame/records/team_file.h"

#include <algorithm>

namespace rinkwright {
namespace {

using namespace team_layout;

// One fetch covers all N four-byte pointers, so the caller gets the whole table or an error.
// Pointer 2, for example, comes from bytes 8 to 11 of the fetched range.
template <std::size_t N>
Result<std::array<Pointer, N>> ReadPointers(const ByteReader& file, std::uint64_t position,
                                            std::string_view what) {
    auto bytes = file.At(position, 4 * N, what);
    if (!bytes) {
        return bytes.error();
    }
    std::array<Pointer, N> pointers{};
    for (std::size_t i = 0; i < N; ++i) {
        std::copy_n(bytes->begin() + static_cast<std::ptrdiff_t>(4 * i), 4,
                    pointers[i].bytes.begin());
    }
    return pointers;
}

} // namespace

Result<std::string> ReadTeamName(const ByteReader& teamFile, int team) {
    auto bytes = teamFile.At(BytePosition(team, kNameByte), kNameWidth, "a team name");
    if (!bytes) {
        return bytes.error();
    }
    return TextUpToNul(*bytes);
}

// The first failing team ends the loop, so no partly filled list is returned.
Result<std::array<std::string, kTeams>> ReadTeamNames(const ByteReader& teamFile) {
    std::array<std::string, kTeams> names;
    for (int t = 0; t < kTeams; ++t) {
        auto name = ReadTeamName(teamFile, t);
        if (!name) {
            return name.error();
        }
        names[static_cast<std::size_t>(t)] = std::move(*name);
    }
    return names;
}

Result<std::string> ReadAbbreviation(const ByteReader& teamFile, int team) {
    auto bytes = teamFile.At(BytePosition(team, kAbbreviationByte), kAbbreviationWidth,
                             "a team abbreviation");
    if (!bytes) {
        return bytes.error();
    }
    return TextUpToNul(*bytes);
}

// The sum is made in int, so two one-byte counters of 200 and 100 give 300 instead of wrapping.
Result<int> ReadGameCount(const ByteReader& teamFile, int team) {
    auto first = teamFile.U8(BytePosition(team, kFirstGameCounterByte), "a game counter");
    if (!first) {
        return first.error();
    }
    auto second = teamFile.U8(BytePosition(team, kSecondGameCounterByte), "a game counter");
    if (!second) {
        return second.error();
    }
    return int{*first} + int{*second};
}

// Squad lines count from 1. For team 1 the table starts at 795 + 100 = 895.
Result<SquadPointers> ReadSquadPointers(const ByteReader& teamFile, int team) {
    return ReadPointers<kSquadLines>(teamFile, SquadPointerPosition(team, 1),
                                     "a team's squad pointers");
}

Result<LinesBlock> ReadLinesBlock(const ByteReader& teamFile, int team) {
    auto bytes = teamFile.At(BytePosition(team, kLinesByte), kLinesSize, "a lines record");
    if (!bytes) {
        return bytes.error();
    }
    LinesBlock lines{};
    std::copy(bytes->begin(), bytes->end(), lines.begin());
    return lines;
}

// The copies of 62 bytes fill record bytes 212 to 335, ending just before the season data at 336.
// ReadLinesBlock reads only the first copy.
std::array<std::uint8_t, 2 * kLinesSize> EncodeLinesWrite(const LinesBlock& lines) {
    std::array<std::uint8_t, 2 * kLinesSize> out{};
    std::copy(lines.begin(), lines.end(), out.begin());
    std::copy(lines.begin(), lines.end(), out.begin() + kLinesSize);
    return out;
}

Result<FarmPointers> ReadFarmPointers(const ByteReader& farmFile, int team) {
    return ReadPointers<farm_layout::kSlots>(farmFile, farm_layout::BlockPosition(team),
                                             "a team's farm pointers");
}

Result<std::array<CoachEntry, kLeagueTeams>> ReadCoaches(const ByteReader& settingsFile) {
    std::array<CoachEntry, kLeagueTeams> coaches;
    for (int k = 0; k < kLeagueTeams; ++k) {
        auto bytes = settingsFile.At(settings_layout::EntryPosition(k),
                                     settings_layout::kCoachNameWidth, "a coach entry");
        if (!bytes) {
            return bytes.error();
        }
        auto& entry = coaches[static_cast<std::size_t>(k)];
        // A zero first byte marks a coach who is not human, and the name then stays empty.
        entry.human = (*bytes)[0] != 0;
        if (entry.human) {
            entry.name = TextUpToNul(*bytes);
        }
    }
    return coaches;
}

} // namespace rinkwright
