#pragma once

#include "rinkwright/frame/records/set_text.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rinkwright {

inline constexpr int kPlayerRows = 99;    // rows 0..98
inline constexpr int kIntegerFields = 76; // fields 0..75
inline constexpr int kTextFields = 8;     // text fields 0..7

// Rows of the player table by their use.
inline constexpr int kScratchRow = 0;
inline constexpr int kFirstSquadRow = 1; // rows 1..28: squad line k as loaded
inline constexpr int kFirstFarmRow = 29; // rows 29..92: occupied farm slots, packed
inline constexpr int kLastFarmRow = 92;
inline constexpr int kFirstOutgoingRow = 93; // rows 93..98: own outgoing trade list

// Numeric fields the layouts touch directly.
namespace field {
inline constexpr int kTeam = 1;
inline constexpr int kNumber = 2;
inline constexpr int kPosition = 3;
inline constexpr int kHeight = 4;
inline constexpr int kWeight = 5;
inline constexpr int kStatus = 6;
inline constexpr int kInjury = 7;
inline constexpr int kFirstAttribute = 8; // attribute byte i is field 7 + i
inline constexpr int kFighting = 28;
inline constexpr int kFirstSeason = 29; // 29..50 values, 51..53 carried
inline constexpr int kFirstSeasonCarried = 51;
inline constexpr int kFirstCareer = 54; // 54..75
} // namespace field

namespace text {
inline constexpr int kKeyPointer = 0;
inline constexpr int kFirstName = 1;
inline constexpr int kLastName = 2;
inline constexpr int kAttributePointer = 3;
inline constexpr int kCareerPointer = 4;
inline constexpr int kSeasonPointer = 5;
inline constexpr int kCarried6 = 6;
inline constexpr int kCarried7 = 7;
} // namespace text

// One row: 76 whole numbers and 8 texts. Pointer texts hold their 4 raw bytes, names the
// set's single-byte characters.
struct PlayerRow {
    std::array<int, kIntegerFields> fields{};
    std::array<SetText, kTextFields> texts;

    bool IsGoalie() const { return fields[field::kPosition] == 'G'; }
    // "first last", as the lists and the messages name a player.
    SetText SpacedName() const {
        return texts[text::kFirstName] + " "_set + texts[text::kLastName];
    }
    friend bool operator==(const PlayerRow&, const PlayerRow&) = default;
};

struct PlayerTable {
    std::array<PlayerRow, kPlayerRows> rows;

    PlayerRow& operator[](int row) { return rows.at(static_cast<std::size_t>(row)); }
    const PlayerRow& operator[](int row) const { return rows.at(static_cast<std::size_t>(row)); }
};

// A 1-based map from squad lines or farm slots to rows, 0 meaning empty.
template <int N> struct SlotMap {
    std::array<int, static_cast<std::size_t>(N)> rows{};

    static constexpr int size() { return N; }
    int& operator[](int slot) { return rows.at(static_cast<std::size_t>(slot - 1)); }
    int operator[](int slot) const { return rows.at(static_cast<std::size_t>(slot - 1)); }
};

// Squad lines 1..28: 1..25 skaters, 26..28 goalies.
using SquadLines = SlotMap<28>;
// Farm slots 1..64.
using FarmSlots = SlotMap<64>;

// The fixed team-name table, entries 1..28: the abbreviation padded to four characters,
// then the display name. Entry t + 1 belongs to team index t.
struct TeamNameTable {
    static constexpr std::array<std::string_view, 28> kEntries = {
        "ANA Anaheim",      "BOS Boston",     "BUF Buffalo",        "CGY Calgary",
        "CHI Chicago",      "DAL Dallas",     "DET Detroit",        "EDM Edmonton",
        "FLA Florida",      "HAR Hartford",   "LA  Los Angeles",    "MON Montreal",
        "NJ  New Jersey",   "NYI New York",   "NYR New York",       "OTT Ottawa",
        "PHI Philadelphia", "PIT Pittsburgh", "QUE Quebec",         "STL St.Louis",
        "SJ  San Jose",     "TB  Tampa Bay",  "TOR Toronto",        "VAN Vancouver",
        "WAS Washington",   "WIN Winnipeg",   "WES West All Stars", "EAS East All Stars"};

    // `entry` is 1..28; anything else gives an empty text.
    static std::string_view Entry(int entry);
    static std::string_view DisplayName(int entry);
    static std::string_view Abbreviation(int entry); // without the padding
};

// Everything a load fills: the table, both maps, the free pointer and the own outgoing
// trade list (rows of the table).
struct LoadedTeam {
    PlayerTable table;
    SquadLines squad;
    FarmSlots farm;
    std::uint32_t keyFreePointer = 0;
    std::vector<int> outgoing;
};

} // namespace rinkwright
