#pragma once

#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/pointer.h"
#include "rinkwright/frame/records/statistics_layout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace rinkwright {

// Regular-season then play-off values: 18 for a skater (the rest 0), 22 for a goalie.
using StatisticValues = std::array<int, statistics_layout::kLargestValues>;

struct SeasonRecord {
    StatisticValues values{};
    std::array<int, statistics_layout::season::kCarriedValues> carried{};
};

struct CareerRecord {
    StatisticValues values{};
};

constexpr std::size_t StatisticValueCount(bool goalie) {
    return goalie ? statistics_layout::kGoalieValues : statistics_layout::kSkaterValues;
}
constexpr bool IsPlusMinus(bool goalie, std::size_t index) {
    return !goalie && (index == statistics_layout::kPlusMinusRegular ||
                       index == statistics_layout::kPlusMinusPlayoffs);
}

// The plus/minus rule: the low byte alone, above 200 meaning low - 256.
int DecodePlusMinus(std::uint8_t low);
// Values outside -55..200 are held at the nearer end, so they read back as written.
std::array<std::uint8_t, 2> EncodePlusMinus(int value);
// Ordinary values are unsigned 16 bits; values outside 0..65535 are held at the nearer end.
std::array<std::uint8_t, 2> EncodeOrdinary(int value);

Result<SeasonRecord> ReadSeasonRecord(const ByteReader& seasonFile, const Pointer& pointer,
                                      bool goalie);
// 47 bytes for a skater, 54 for a goalie.
Bytes EncodeSeasonRecord(const SeasonRecord& record, bool goalie);

// Reads 36 bytes for a skater (its plus/minus values are the last of each set) and 44 for
// a goalie.
Result<CareerRecord> ReadCareerRecord(const ByteReader& careerFile, const Pointer& pointer,
                                      bool goalie);
// 40 bytes for a skater (the last four 0), 44 for a goalie.
Bytes EncodeCareerRecord(const CareerRecord& record, bool goalie);

// Latest-games file: its own signed rule (high byte 255 means negative).
int DecodeLatestGamesValue(std::uint8_t low, std::uint8_t high);
std::array<std::uint8_t, 2> EncodeLatestGamesValue(int value);

struct LatestGamesSlot {
    std::string firstName;
    std::string lastName;
    // Regular season + play-offs, 9 used for a skater and 11 for a goalie.
    std::array<int, statistics_layout::kGoalieSetValues> values{};
};

// Writes a slot over the 55 bytes it occupies; a skater's slot leaves bytes 52 to 55 as
// they were, so `slot` must hold the existing bytes.
void EncodeLatestGamesSlot(const LatestGamesSlot& slot, bool goalie,
                           std::span<std::uint8_t, statistics_layout::latest_games::kSlotSize> out);

// The 92 slots of a league team; an empty slot (no first name) is std::nullopt. All 11
// values are decoded; which of them mean something depends on the row's player.
Result<std::array<std::optional<LatestGamesSlot>, statistics_layout::latest_games::kSlots>>
ReadLatestGames(const ByteReader& latestGamesFile, int team);

} // namespace rinkwright
