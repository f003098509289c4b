#pragma once

#include <cstddef>
#include <cstdint>

// Byte layout of the team file ("tem.db"), the farm file ("frm.db") and the settings file
// ("set.db"). Positions are 1-based file positions.
namespace rinkwright::team_layout {

inline constexpr int kLeagueTeams = 26;
inline constexpr int kTeams = 28;
inline constexpr int kWestAllStars = 26;
inline constexpr int kEastAllStars = 27;

inline constexpr std::size_t kRecordSize = 795;
inline constexpr std::size_t kAbbreviationByte = 1;
inline constexpr std::size_t kAbbreviationWidth = 3;
inline constexpr std::size_t kNameByte = 6;
inline constexpr std::size_t kNameWidth = 25;
inline constexpr std::size_t kSeasonBlockByte = 48;
inline constexpr std::size_t kSeasonBlockSize = 52;
// The two game counters whose sum is the team's current game.
inline constexpr std::size_t kFirstGameCounterByte = 48;
inline constexpr std::size_t kSecondGameCounterByte = 66;
inline constexpr std::size_t kSquadByte = 100;
inline constexpr int kSquadLines = 28;
inline constexpr int kSkaterLines = 25;
inline constexpr std::size_t kLinesByte = 212;
inline constexpr std::size_t kLinesSize = 62;
inline constexpr std::size_t kSeasonDataByte = 336;
inline constexpr std::size_t kSeasonDataSize = 460;

constexpr std::uint64_t RecordPosition(int team) {
    return kRecordSize * static_cast<std::uint64_t>(team) + 1;
}
constexpr std::uint64_t BytePosition(int team, std::size_t byte) {
    return kRecordSize * static_cast<std::uint64_t>(team) + byte;
}
constexpr std::uint64_t SquadPointerPosition(int team, int line) {
    return BytePosition(team, kSquadByte) + 4 * static_cast<std::uint64_t>(line - 1);
}
inline constexpr std::uint64_t kFileSize = kRecordSize * kTeams;

} // namespace rinkwright::team_layout

namespace rinkwright::farm_layout {

inline constexpr std::size_t kBlockSize = 256;
inline constexpr int kSlots = 64;

constexpr std::uint64_t BlockPosition(int team) {
    return kBlockSize * static_cast<std::uint64_t>(team) + 1;
}
constexpr std::uint64_t SlotPosition(int team, int slot) {
    return BlockPosition(team) + 4 * static_cast<std::uint64_t>(slot - 1);
}
inline constexpr std::uint64_t kFileSize = kBlockSize * 28;

} // namespace rinkwright::farm_layout

namespace rinkwright::settings_layout {

inline constexpr std::size_t kEntrySize = 26;
inline constexpr std::size_t kCoachNameWidth = 10;
inline constexpr std::uint64_t kFirstEntryPosition = 242;

constexpr std::uint64_t EntryPosition(int team) {
    return kFirstEntryPosition + kEntrySize * static_cast<std::uint64_t>(team);
}
// The last byte the program reads is the end of team 25's coach name.
inline constexpr std::uint64_t kShortestFile =
    kFirstEntryPosition + kEntrySize * 25 + kCoachNameWidth - 1;

} // namespace rinkwright::settings_layout
