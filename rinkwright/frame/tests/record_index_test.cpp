#include "rinkwright/frame/records/key_layout.h"
#include "rinkwright/frame/records/pointer.h"
#include "rinkwright/frame/records/record_index.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rinkwright {
namespace {

// One key record's attribute, career and season offsets; kEmpty for a record without one.
constexpr std::uint32_t kEmpty = pointer_layout::kLoadEmptyLimit;
using Starts = std::array<std::uint32_t, RecordIndex::kKinds>;

Bytes KeyFile(const std::vector<Starts>& records) {
    Bytes key(records.size() * key_layout::kRecordSize, 0);
    for (std::size_t r = 0; r < records.size(); ++r) {
        for (std::size_t k = 0; k < RecordIndex::kKinds; ++k) {
            const std::size_t at =
                r * key_layout::kRecordSize + key_layout::kAttributePointerByte - 1 + 4 * k;
            key[at] = static_cast<std::uint8_t>(records[r][k] & 0xFF);
            key[at + 1] = static_cast<std::uint8_t>((records[r][k] >> 8) & 0xFF);
            key[at + 2] = static_cast<std::uint8_t>(records[r][k] >> 16);
        }
    }
    return key;
}

constexpr auto kUnlimited = UINT64_MAX;

TEST(RecordIndex, RoomReachesTheNextStartOfTheSameKind) {
    // Two records share a career start; empty pointers are no start at all.
    const RecordIndex index(KeyFile(
        {{100, 1000, 5000}, {300, 1000, kEmpty}, {200, 1040, 5100}, {kEmpty, kEmpty, kEmpty}}));
    struct Case {
        RecordIndex::Kind kind;
        std::uint32_t offset;
        std::uint64_t room;
    };
    const Case cases[] = {
        {RecordIndex::Attribute, 100, 100},      {RecordIndex::Attribute, 150, 50},
        {RecordIndex::Attribute, 200, 100},      {RecordIndex::Attribute, 300, kUnlimited},
        {RecordIndex::Attribute, 0, 100},        {RecordIndex::Career, 1000, 40},
        {RecordIndex::Career, 1040, kUnlimited}, {RecordIndex::Season, 5000, 100},
        {RecordIndex::Season, 5100, kUnlimited},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(index.Room(c.kind, c.offset), c.room)
            << "kind " << c.kind << " offset " << c.offset;
    }
}

// An index brought up to date through a run of key files answers as one built from the last.
TEST(RecordIndex, UpdatedIndexAnswersAsOneBuiltAfresh) {
    const std::vector<std::vector<Starts>> steps = {
        {{100, 1000, 5000}, {300, 1000, 5200}, {200, 1040, 5100}},
        // One of the shared career starts moves: the other still bounds the record before.
        {{100, 1000, 5000}, {300, 1080, 5200}, {200, 1040, 5100}},
        // A record emptied, another moved onto an existing start.
        {{100, 1000, 5000}, {kEmpty, kEmpty, kEmpty}, {100, 1040, 5100}},
        // The key file shrinks, then grows again.
        {{100, 1000, 5000}},
        {{100, 1000, 5000}, {400, 1200, 5400}, {250, 1100, 5050}, {50, 900, 4900}},
        {},
        {{120, 1010, 5010}, {80, 990, 4990}},
    };
    RecordIndex updated;
    for (std::size_t s = 0; s < steps.size(); ++s) {
        const Bytes key = KeyFile(steps[s]);
        updated.Update(key);
        const RecordIndex fresh(key);
        for (int kind = 0; kind < RecordIndex::kKinds; ++kind) {
            for (std::uint32_t offset = 0; offset <= 5500; offset += 10) {
                const auto k = static_cast<RecordIndex::Kind>(kind);
                ASSERT_EQ(updated.Room(k, offset), fresh.Room(k, offset))
                    << "step " << s << " kind " << kind << " offset " << offset;
            }
        }
    }
}

} // namespace
} // namespace rinkwright
