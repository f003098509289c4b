#pragma once

#include "rinkwright/editing/player_table.h"
#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/result.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/records/team_file.h"

#include <array>
#include <cstdint>
#include <string>

// The lines block of a team record: 62 bytes, each a 0-based squad line, stored twice in a
// row. Bytes 1..54 are the units of the line-up, 55..62 the eight dressed players outside
// it.

namespace rinkwright {

namespace lines_byte {
// First byte (1-based) of each unit.
inline constexpr int kForwards = 1;        // 4 lines of left wing, centre, right wing
inline constexpr int kDefence = 13;        // 3 pairs
inline constexpr int kPowerPlay5 = 19;     // 2 units of 3 forwards and 2 defencemen
inline constexpr int kPowerPlay4 = 29;     // 2 units of 2 forwards and 2 defencemen
inline constexpr int kExtraAttackers = 37; // 2
inline constexpr int kShortHanded4 = 39;   // 2 units of 2 forwards and 2 defencemen
inline constexpr int kShortHanded3 = 47;   // 2 units of a forward and 2 defencemen
inline constexpr int kGoalies = 53;        // 2
inline constexpr int kSpare = 55;          // 8
inline constexpr int kLineup = 54;
inline constexpr int kSpareCount = 8;
inline constexpr int kSize = 62;
} // namespace lines_byte

struct LinesRecord {
    LinesBlock bytes{};

    // Byte n, 1-based as the unit table counts them.
    std::uint8_t Byte(int n) const { return bytes.at(static_cast<std::size_t>(n - 1)); }
    std::uint8_t& Byte(int n) { return bytes.at(static_cast<std::size_t>(n - 1)); }
    std::array<std::uint8_t, lines_byte::kLineup> Lineup() const;
    std::array<std::uint8_t, lines_byte::kSpareCount> Spare() const;
    static LinesRecord From(const std::array<std::uint8_t, lines_byte::kLineup>& lineup,
                            const std::array<std::uint8_t, lines_byte::kSpareCount>& spare);
    // The 124 bytes that are written: the record, then the record again.
    std::array<std::uint8_t, 2 * lines_byte::kSize> Twice() const {
        return EncodeLinesWrite(bytes);
    }

    friend bool operator==(const LinesRecord&, const LinesRecord&) = default;
};

struct LinesCopies {
    LinesRecord first;
    LinesRecord second;
};

// The first copy is the one the program reads.
Result<LinesRecord> ReadLinesRecord(const ByteReader& teamFile, int team);
Result<LinesCopies> ReadLinesCopies(const ByteReader& teamFile, int team);
// Writes both copies in one write of 124 bytes.
Status WriteLinesRecord(const SetFiles& set, int team, const LinesRecord& lines);

// `LineNames`: what the lines editor knows of each squad line.
struct LineName {
    std::string firstName;
    std::string lastName;
    int team = 0;     // team byte of the key record
    int number = 0;   // jersey number
    int position = 0; // position code
    // The number, a blank and the last name; empty when that is shorter than 4 characters.
    std::string displayName;
};
// Entry p - 1 for squad line p; an empty line has an empty entry.
using LineNames = std::array<LineName, team_layout::kSquadLines>;
LineNames BuildLineNames(const LoadedTeam& team);

} // namespace rinkwright
