/*
 * Checks how season, career and latest-games records turn numbers into byte pairs, low byte first,
 * and back. Ordinary values, plus/minus and latest-games values each have their own rule, and a
 * number too large for its rule is held at the end of the range instead of wrapping round. The
 * goalie flag picks the record layout and must be the same for writing and reading, since the
 * lengths differ.
 */
#include "rinkwright/frame/records/statistics_files.h"
#include "rinkwright/testing/set_fixture.h"

#include <gtest/gtest.h>

namespace rinkwright {
namespace {

using testing::Put;
using Pair = std::array<std::uint8_t, 2>;

// Decoding looks at the low byte alone: up to 200 it is the value itself, from 201 on it is the
// value minus 256. That gives the range -55 to 200.
TEST(PlusMinus, UsesTheLowByteAndHoldsValuesToWhatReadsBack) {
    EXPECT_EQ(EncodePlusMinus(-3), (Pair{0xFD, 0xFF}));
    EXPECT_EQ(EncodePlusMinus(0), (Pair{0x00, 0x00}));
    EXPECT_EQ(EncodePlusMinus(200), (Pair{0xC8, 0x00}));
    // 201 would read back as -55, and -60 as +196: both are held at the end of the range.
    EXPECT_EQ(EncodePlusMinus(201), (Pair{0xC8, 0x00}));
    EXPECT_EQ(EncodePlusMinus(-60), (Pair{0xC9, 0xFF}));
    const std::pair<std::uint8_t, int> reads[] = {
        {0xFD, -3}, {201, -55}, {200, 200}, {0, 0}, {255, -1}};
    for (const auto& [low, value] : reads) {
        EXPECT_EQ(DecodePlusMinus(low), value) << int{low};
    }
}

TEST(OrdinaryValue, IsLowByteFirstAndHeldWithinSixteenBits) {
    // 4800 is 0x12C0, so 0xC0 comes first.
    EXPECT_EQ(EncodeOrdinary(4800), (Pair{0xC0, 0x12}));
    EXPECT_EQ(EncodeOrdinary(-1), (Pair{0, 0}));
    EXPECT_EQ(EncodeOrdinary(70000), (Pair{0xFF, 0xFF}));
}

// values[i] takes bytes 2i + 1 and 2i + 2, so the 18 values end at byte 36. Four zero bytes
// follow, then the three carried numbers from byte 41 and a closing zero at byte 47.
TEST(SeasonRecord, SkaterLayoutPutsEachValueAtItsByte) {
    SeasonRecord r;
    r.values[1] = 10;   // goals, bytes 3-4
    r.values[8] = -3;   // plus/minus, bytes 17-18
    r.values[17] = 201; // play-off plus/minus, held at 200
    r.carried = {0x0102, 0x0304, 0x0506};
    const Bytes b = EncodeSeasonRecord(r, false);
    ASSERT_EQ(b.size(), 47u);
    EXPECT_EQ(b[2], 10);
    EXPECT_EQ(b[16], 0xFD);
    EXPECT_EQ(b[17], 0xFF);
    EXPECT_EQ(b[34], 200);
    EXPECT_EQ((Bytes{b.begin() + 36, b.begin() + 40}), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ((Bytes{b.begin() + 40, b.end()}), (Bytes{0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0}));

    Bytes file = b;
    file[34] = 201; // as another program might have left it
    const auto read = ReadSeasonRecord(ByteReader(file, "sea"), Pointer{}, false);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->values[1], 10);
    EXPECT_EQ(read->values[8], -3);
    EXPECT_EQ(read->values[17], -55);
    EXPECT_EQ(read->carried[2], 0x0506);
}

TEST(SeasonRecord, GoalieLayoutIsFiftyFourBytesWithMinutesAtBytes13And14) {
    SeasonRecord r;
    r.values[6] = 4800;
    // This lands on bytes 43 and 44; the carried numbers start at byte 49.
    r.values[21] = 65535;
    r.carried = {1, 2, 3};
    const Bytes b = EncodeSeasonRecord(r, true);
    ASSERT_EQ(b.size(), 54u);
    EXPECT_EQ(b[12], 0xC0);
    EXPECT_EQ(b[13], 0x12);
    EXPECT_EQ(b[42], 0xFF);
    EXPECT_EQ(b[48], 1);
    EXPECT_EQ(b[52], 3);
    const auto read = ReadSeasonRecord(ByteReader(b, "sea"), Pointer{}, true);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->values[6], 4800);
    EXPECT_EQ(read->carried[1], 2);
    // A goalie's record needs all 54 bytes.
    EXPECT_FALSE(ReadSeasonRecord(ByteReader(ByteView(b).first(53), "sea"), Pointer{}, true).ok());
}

// The 18 values fill 36 bytes and the writer adds four zeros. The reader asks for the 36 alone, so
// a file may end right after them.
TEST(CareerRecord, SkaterIsReadWith36BytesAndWrittenWith40) {
    CareerRecord r;
    r.values[1] = 10;
    r.values[17] = -3; // bytes 35-36
    const Bytes b = EncodeCareerRecord(r, false);
    ASSERT_EQ(b.size(), 40u);
    EXPECT_EQ(b[34], 0xFD);
    EXPECT_EQ(b[35], 0xFF);
    EXPECT_EQ((Bytes{b.begin() + 36, b.end()}), (Bytes{0, 0, 0, 0}));
    // A skater record at the very end of the file, with no room for the last four bytes.
    const auto read = ReadCareerRecord(ByteReader(ByteView(b).first(36), "car"), Pointer{}, false);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->values[17], -3);
    EXPECT_EQ(EncodeCareerRecord(r, true).size(), 44u);
}

// Unlike plus/minus, the high byte decides the sign here: 0xFB 0xFF is 251 - 256 = -5, while 0x2C
// 0x01 is 0x012C, or 300. The largest value is therefore 0xFEFF, 65279.
TEST(LatestGames, HasItsOwnSignedRuleAndRange) {
    EXPECT_EQ(EncodeLatestGamesValue(-5), (Pair{0xFB, 0xFF}));
    EXPECT_EQ(EncodeLatestGamesValue(300), (Pair{0x2C, 0x01}));
    // 65280 would have a high byte of 255 and read back negative.
    EXPECT_EQ(EncodeLatestGamesValue(65280), (Pair{0xFF, 0xFE}));
    EXPECT_EQ(DecodeLatestGamesValue(0xFB, 0xFF), -5);
    EXPECT_EQ(DecodeLatestGamesValue(0x2C, 0x01), 300);
    // Teams count from zero but slots from one. A team has 92 slots of 55 bytes, 5060 in all, so
    // team 1's second slot is at 5060 + 1 + 55 = 5116.
    EXPECT_EQ(statistics_layout::latest_games::SlotPosition(1, 2), 5116u);
    EXPECT_EQ(statistics_layout::latest_games::SlotPosition(25, 92), 5060u * 25 + 1 + 55 * 91);
}

// The names take 16 and 17 bytes, so nine values run from index 33 to 50. The 0xEE fill shows
// which bytes of the caller's buffer are left alone.
TEST(LatestGames, ASkaterSlotLeavesItsLastFourBytesAsTheyWere) {
    std::array<std::uint8_t, 55> slot{};
    slot.fill(0xEE);
    LatestGamesSlot s{"Al", "Brannberg", {}};
    s.values[0] = 12;
    s.values[8] = -2;
    EncodeLatestGamesSlot(s, false, slot);
    EXPECT_EQ(slot[0], 'A');
    EXPECT_EQ(slot[2], 0);
    EXPECT_EQ(slot[16], 'B');
    EXPECT_EQ(slot[33], 12);
    EXPECT_EQ(slot[49], 0xFE);
    EXPECT_EQ(slot[50], 0xFF);
    for (std::size_t i = 51; i < 55; ++i) {
        EXPECT_EQ(slot[i], 0xEE) << i;
    }
}

TEST(LatestGames, ReadsTheSlotsOfATeamAndSkipsEmptyOnes) {
    Bytes cur(5060 * 26, 0);
    Put(cur, 5060 * 3 + 1 + 55 * 4, {'E', 'd'});
    Put(cur, 5060 * 3 + 1 + 55 * 4 + 33, {0xFD, 0xFF, 0x10, 0x01});
    const auto slots = ReadLatestGames(ByteReader(cur, "cur"), 3);
    ASSERT_TRUE(slots.ok());
    // A slot of zeros gives no value but keeps its place, so the filled one is still at index 4.
    EXPECT_FALSE((*slots)[0].has_value());
    ASSERT_TRUE((*slots)[4].has_value());
    EXPECT_EQ((*slots)[4]->firstName, "Ed");
    EXPECT_EQ((*slots)[4]->values[0], -3);
    EXPECT_EQ((*slots)[4]->values[1], 272);
    // Team 25 keeps 100 of its 5060 bytes; its first slot is whole, yet the read fails for the
    // team.
    cur.resize(5060 * 25 + 100);
    EXPECT_FALSE(ReadLatestGames(ByteReader(cur, "cur"), 25).ok());
}

} // namespace
} // namespace rinkwright
