#pragma once

#include <cstddef>
#include <cstdint>

// Byte layouts of the statistics files: season ("sea.db"), career ("car.db"), team history
// ("crt.db") and latest games ("cur.db"). Values are 16 bits, low byte first.
namespace rinkwright::statistics_layout {

inline constexpr std::size_t kSkaterSetValues = 9;
inline constexpr std::size_t kGoalieSetValues = 11;
// Regular season then play-offs.
inline constexpr std::size_t kSkaterValues = 2 * kSkaterSetValues; // 18
inline constexpr std::size_t kGoalieValues = 2 * kGoalieSetValues; // 22
inline constexpr std::size_t kLargestValues = kGoalieValues;

// Plus/minus is the last value of each skater set (value index 8 and 17).
inline constexpr std::size_t kPlusMinusRegular = kSkaterSetValues - 1;
inline constexpr std::size_t kPlusMinusPlayoffs = kSkaterValues - 1;
// Held in the low byte: above 200 it stands for low - 256, so -55..-1 and 0..200.
inline constexpr int kPlusMinusNegativeAbove = 200;
inline constexpr int kPlusMinusLowest = -55;
inline constexpr int kPlusMinusHighest = 200;
inline constexpr std::uint8_t kNegativeHighByte = 255;

// Goalie minutes are value index 6 of the regular-season set.
inline constexpr std::size_t kGoalieMinutes = 6;

namespace season {
inline constexpr std::size_t kSkaterSize = 47;
inline constexpr std::size_t kGoalieSize = 54;
inline constexpr std::size_t kLargestSize = kGoalieSize;
inline constexpr std::size_t kGapBytes = 4; // written as 0, not read
inline constexpr std::size_t kCarriedValues = 3;
inline constexpr std::size_t kSkaterCarriedByte = 41;
inline constexpr std::size_t kGoalieCarriedByte = 49;
} // namespace season

namespace career {
inline constexpr std::size_t kSkaterReadSize = 36;
inline constexpr std::size_t kSkaterWriteSize = 40;
inline constexpr std::size_t kGoalieSize = 44;
} // namespace career

// What the roll-over moves from a season record into the career record.
inline constexpr std::size_t kRollOverSkaterBytes = 40;
inline constexpr std::size_t kRollOverGoalieBytes = 44;

namespace team_history {
inline constexpr std::size_t kRecordSize = 99;
inline constexpr std::uint64_t kFirstRecordPosition = 48;
inline constexpr std::size_t kSeasonBlockSize = 52;
constexpr std::uint64_t RecordPosition(int team) {
    return kRecordSize * static_cast<std::uint64_t>(team) + kFirstRecordPosition;
}
} // namespace team_history

namespace latest_games {
inline constexpr std::size_t kSlotSize = 55;
inline constexpr std::size_t kSlots = 92;
inline constexpr std::size_t kBlockSize = 5060;
inline constexpr std::size_t kFirstNameByte = 1;
inline constexpr std::size_t kFirstNameWidth = 16;
inline constexpr std::size_t kLastNameByte = 17;
inline constexpr std::size_t kLastNameWidth = 17;
inline constexpr std::size_t kValuesByte = 34;
// A value whose high byte is 255 reads as low - 256; so -256..65279 are what fits.
inline constexpr int kLowest = -256;
inline constexpr int kHighest = 65279;
constexpr std::uint64_t SlotPosition(int team, int slot) {
    return kBlockSize * static_cast<std::uint64_t>(team) + 1 +
           kSlotSize * static_cast<std::uint64_t>(slot - 1);
}
} // namespace latest_games

} // namespace rinkwright::statistics_layout
