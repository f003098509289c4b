/*
 * Translates player statistics between their two-byte, low-byte-first file form and integers, for
 * season records, career records and latest-games slots. Reads check that the whole record or
 * block is there before decoding it, and pass the reader's error on if not. Encoders only build
 * bytes and leave the writing to the caller. The goalie flag selects sizes, value counts and which
 * values are plus-minus, so a record must be decoded with the flag it was encoded with.
 */
#include "rinkwright/frame/records/statistics_files.h"

#include <algorithm>

namespace rinkwright {
namespace {

using namespace statistics_layout;

void PutPair(Bytes& out, std::array<std::uint8_t, 2> pair) {
    out.push_back(pair[0]);
    out.push_back(pair[1]);
}

// Entries past the count for this kind of player stay zero. A plus-minus value is taken from its
// low byte alone; the high byte is ignored.
StatisticValues DecodeValues(ByteView b, bool goalie) {
    StatisticValues values{};
    const std::size_t count = StatisticValueCount(goalie);
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = IsPlusMinus(goalie, i) ? DecodePlusMinus(b[2 * i]) : LoadU16(b, 2 * i);
    }
    return values;
}

void EncodeValues(Bytes& out, const StatisticValues& values, std::size_t count, bool goalie) {
    for (std::size_t i = 0; i < count; ++i) {
        PutPair(out,
                IsPlusMinus(goalie, i) ? EncodePlusMinus(values[i]) : EncodeOrdinary(values[i]));
    }
}

} // namespace

int DecodePlusMinus(std::uint8_t low) {
    return low > kPlusMinusNegativeAbove ? int{low} - 256 : int{low};
}

// Out-of-range values are clamped, not refused. Within the range, -5 becomes 251 with the negative
// marker as high byte, and DecodePlusMinus turns 251 back into 251 - 256 = -5.
std::array<std::uint8_t, 2> EncodePlusMinus(int value) {
    const int v = std::clamp(value, kPlusMinusLowest, kPlusMinusHighest);
    if (v < 0) {
        return {static_cast<std::uint8_t>(256 + v), kNegativeHighByte};
    }
    return {static_cast<std::uint8_t>(v), 0};
}

// 300 is stored as 44, 1, since 44 + 256 * 1 = 300.
std::array<std::uint8_t, 2> EncodeOrdinary(int value) {
    const std::uint16_t v = ClampToU16(value);
    return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
}

Result<SeasonRecord> ReadSeasonRecord(const ByteReader& seasonFile, const Pointer& pointer,
                                      bool goalie) {
    const std::size_t size = goalie ? season::kGoalieSize : season::kSkaterSize;
    auto bytes = seasonFile.At(pointer.Position(), size,
                               goalie ? "a goalie's season record" : "a skater's season record");
    if (!bytes) {
        return bytes.error();
    }
    SeasonRecord r;
    r.values = DecodeValues(*bytes, goalie);
    // The layout constants count bytes from 1, hence the - 1 for an index into the view.
    const std::size_t carried =
        (goalie ? season::kGoalieCarriedByte : season::kSkaterCarriedByte) - 1;
    for (std::size_t i = 0; i < season::kCarriedValues; ++i) {
        r.carried[i] = LoadU16(*bytes, carried + 2 * i);
    }
    return r;
}

Bytes EncodeSeasonRecord(const SeasonRecord& record, bool goalie) {
    Bytes out;
    out.reserve(season::kLargestSize);
    EncodeValues(out, record.values, StatisticValueCount(goalie), goalie);
    // The gap keeps the carried values at their own offset; the bytes in it are written as zero,
    // whatever the file held there.
    out.insert(out.end(), season::kGapBytes, 0);
    for (int v : record.carried) {
        PutPair(out, EncodeOrdinary(v));
    }
    // A skater's record ends with one more zero byte, which a goalie's lacks.
    if (!goalie) {
        out.push_back(0);
    }
    return out;
}

Result<CareerRecord> ReadCareerRecord(const ByteReader& careerFile, const Pointer& pointer,
                                      bool goalie) {
    const std::size_t size = goalie ? career::kGoalieSize : career::kSkaterReadSize;
    auto bytes = careerFile.At(pointer.Position(), size,
                               goalie ? "a goalie's career record" : "a skater's career record");
    if (!bytes) {
        return bytes.error();
    }
    return CareerRecord{DecodeValues(*bytes, goalie)};
}

Bytes EncodeCareerRecord(const CareerRecord& record, bool goalie) {
    Bytes out;
    out.reserve(career::kGoalieSize);
    EncodeValues(out, record.values, StatisticValueCount(goalie), goalie);
    if (!goalie) {
        // Skaters are read and written with separate size constants. The write size must not be
        // below the encoded length, or this unsigned subtraction wraps to a huge count.
        out.insert(out.end(), career::kSkaterWriteSize - out.size(), 0);
    }
    return out;
}

// Unlike plus-minus in the other records, the sign comes from the high byte: 251 with the marker
// is -5, while 44 with high byte 1 is 300.
int DecodeLatestGamesValue(std::uint8_t low, std::uint8_t high) {
    return high == kNegativeHighByte ? int{low} - 256 : int{low} + 256 * int{high};
}

std::array<std::uint8_t, 2> EncodeLatestGamesValue(int value) {
    const int v = std::clamp(value, latest_games::kLowest, latest_games::kHighest);
    if (v < 0) {
        return {static_cast<std::uint8_t>(256 + v), kNegativeHighByte};
    }
    return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
}

// Changes only the names and the values this kind of player has; other bytes of `out` keep what
// the caller put there.
void EncodeLatestGamesSlot(const LatestGamesSlot& slot, bool goalie,
                           std::span<std::uint8_t, latest_games::kSlotSize> out) {
    using namespace latest_games;
    StoreText(out.subspan(kFirstNameByte - 1, kFirstNameWidth), slot.firstName);
    StoreText(out.subspan(kLastNameByte - 1, kLastNameWidth), slot.lastName);
    const std::size_t count = goalie ? kGoalieSetValues : kSkaterSetValues;
    for (std::size_t i = 0; i < count; ++i) {
        const auto pair = EncodeLatestGamesValue(slot.values[i]);
        out[kValuesByte - 1 + 2 * i] = pair[0];
        out[kValuesByte + 2 * i] = pair[1];
    }
}

Result<std::array<std::optional<LatestGamesSlot>, statistics_layout::latest_games::kSlots>>
ReadLatestGames(const ByteReader& file, int team) {
    using namespace latest_games;
    std::array<std::optional<LatestGamesSlot>, kSlots> slots;
    auto block = file.At(SlotPosition(team, 1), kBlockSize, "a team's latest-games block");
    if (!block) {
        return block.error();
    }
    for (std::size_t i = 0; i < kSlots; ++i) {
        const ByteView b = block->subspan(i * kSlotSize, kSlotSize);
        std::string first = TextUpToNul(b.subspan(kFirstNameByte - 1, kFirstNameWidth));
        // An empty first name marks an unused slot. It stays nullopt, so later slots keep their
        // index.
        if (first.empty()) {
            continue;
        }
        LatestGamesSlot slot;
        slot.firstName = std::move(first);
        slot.lastName = TextUpToNul(b.subspan(kLastNameByte - 1, kLastNameWidth));
        // Nothing here tells whether the slot is a goalie's, so the goalie count is read for
        // everyone; the caller must know how many values count for a skater.
        for (std::size_t v = 0; v < kGoalieSetValues; ++v) {
            slot.values[v] =
                DecodeLatestGamesValue(b[kValuesByte - 1 + 2 * v], b[kValuesByte + 2 * v]);
        }
        slots[i] = std::move(slot);
    }
    return slots;
}

} // namespace rinkwright
