/*
 * Pins the byte layouts of the key, pointer, attribute, team, farm, settings and schedule files.
 * The tests build a file image by hand, pass it through a ByteReader or straight to a decoder, and
 * compare the fields; several encode the result again and compare bytes. Put and PutText take
 * positions that count from one, while pointers hold offsets and arrays use indexes that count
 * from zero, so position 61 is offset 60. A file too short for the record asked for has to give an
 * error, not a partial record.
 */
#include "rinkwright/frame/records/attribute_file.h"
#include "rinkwright/frame/records/key_file.h"
#include "rinkwright/frame/records/schedule_file.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/testing/set_fixture.h"

#include <gtest/gtest.h>

namespace rinkwright {
namespace {

using testing::Put;
using testing::PutText;

// An offset is the first three bytes, low byte first. Loading treats 500000 and above as empty,
// the roll-over already 200000 and above, so an offset such as 499999 is valid for one and empty
// for the other.
TEST(Pointer, ReadsTheEmptySlotAndTheTwoLimits) {
    struct Case {
        std::array<std::uint8_t, 4> bytes;
        std::uint32_t offset;
        bool emptyWhenLoading;
        bool emptyAtRollOver;
    };
    const Case cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF}, 16777215, true, true},
        {{0x1F, 0xA1, 0x07, 0x00}, 499999, false, true}, // 0x07A11F
        {{0x20, 0xA1, 0x07, 0x00}, 500000, true, true},
        {{0x3F, 0x0D, 0x03, 0x00}, 199999, false, false}, // 0x030D3F
        {{0x40, 0x0D, 0x03, 0x00}, 200000, false, true},
        {{0x3C, 0x00, 0x00, 0x99}, 60, false, false}, // the fourth byte plays no part
    };
    for (const Case& c : cases) {
        const Pointer p{c.bytes};
        EXPECT_EQ(p.Offset(), c.offset);
        EXPECT_EQ(p.IsEmptyWhenLoading(), c.emptyWhenLoading) << c.offset;
        EXPECT_EQ(p.IsEmptyAtRollOver(), c.emptyAtRollOver) << c.offset;
    }
}

TEST(Pointer, FormsNewPointersWithAZeroFourthByteAndRefusesWhatDoesNotFit) {
    // 70320 is 0x0112B0, stored low byte first as B0 12 01.
    EXPECT_EQ(Pointer::FromOffset(70320)->bytes,
              (std::array<std::uint8_t, 4>{0xB0, 0x12, 0x01, 0}));
    EXPECT_EQ(Pointer::FromOffset(0xFFFFFF)->bytes,
              (std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0}));
    // 0x1000000 is the first value that needs a fourth byte, so it is refused instead of being cut
    // to 0.
    EXPECT_FALSE(Pointer::FromOffset(0x1000000).ok());
    // The text form keeps all four bytes in file order, including the 7 that the offset ignores.
    EXPECT_EQ(HexOf(Pointer{{0xE8, 0x08, 0, 7}}.AsText()), "e8080007");
}

// Fills all 60 positions of a key record, with different values in neighbouring fields so that a
// field read from the wrong place shows up.
KeyRecordBytes HandMadeKey() {
    Bytes b;
    Put(b, 1, {5, 17, 'D'});
    PutText(b, 4, "Abcdefghijklmnop"); // 16 characters: no NUL
    PutText(b, 20, "Xyz");
    // Three pointers of four bytes each. Their fourth bytes differ from zero and from one another,
    // so the round trip fails if a decoder drops or swaps them.
    Put(b, 37, {0x10, 0x00, 0x00, 0xAA, 0x20, 0x01, 0x00, 0xBB, 0x30, 0x02, 0x00, 0xCC});
    PutText(b, 49, "NONE");
    Put(b, 53, {1, 2, 3, 4, 73, 200, 'Y', 12});
    KeyRecordBytes out{};
    // The last Put ends at position 53 + 8 - 1 = 60, exactly the size of the output. A longer
    // image would write past the array.
    std::copy(b.begin(), b.end(), out.begin());
    return out;
}

TEST(KeyRecord, DecodesEveryFieldAtItsByte) {
    const KeyRecord r = DecodeKeyRecord(HandMadeKey());
    EXPECT_EQ(r.team, 5);
    EXPECT_EQ(r.number, 17);
    EXPECT_EQ(r.position, 'D');
    // The name fills its 16-byte field without a NUL, so decoding has to stop at the field's edge
    // or it would run into the last name.
    EXPECT_EQ(r.firstName, "Abcdefghijklmnop"_set);
    EXPECT_EQ(r.lastName, "Xyz"_set);
    EXPECT_EQ(r.attribute.Offset(), 0x10u);
    EXPECT_EQ(r.attribute.bytes[3], 0xAA);
    EXPECT_EQ(r.career.Offset(), 0x120u);
    EXPECT_EQ(r.season.Offset(), 0x230u);
    EXPECT_EQ(r.carried7, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(r.height, 73);
    EXPECT_EQ(r.weight, 200);
    EXPECT_EQ(r.status, 'Y');
    EXPECT_EQ(r.injury, 12);
    EXPECT_FALSE(r.IsGoalie());
}

TEST(KeyRecord, EncodingAnUneditedRecordReproducesAllSixtyBytes) {
    const KeyRecordBytes original = HandMadeKey();
    EXPECT_EQ(EncodeKeyRecord(DecodeKeyRecord(original)), original);
}

TEST(KeyRecord, PadsShortNamesWithNulAndCutsLongOnes) {
    KeyRecord r;
    r.firstName = "Jo"_set;
    r.lastName = "Abcdefghijklmnopqrstu"_set; // 21 characters
    const KeyRecordBytes b = EncodeKeyRecord(r);
    // Indexes count from zero here: the first name's position 4 is index 3, and the last name's
    // position 20 is index 19.
    EXPECT_EQ(b[3], 'J');
    EXPECT_EQ(b[4], 'o');
    for (std::size_t i = 5; i < 19; ++i) {
        EXPECT_EQ(b[i], 0) << i; // 14 NULs after a 2-character first name
    }
    // The last name field holds 17 characters, so 21 are cut to 17 and no NUL ends them.
    EXPECT_EQ(std::string(b.begin() + 19, b.begin() + 36), "Abcdefghijklmnopq");
    EXPECT_EQ(b[36], 0); // the attribute pointer starts right after
}

TEST(KeyRecord, AReadPastTheEndOfTheKeyFileIsAnErrorNamingTheFile) {
    const Bytes key(100, 0);
    // Offset 60 plus a 60-byte record needs 120 bytes, and the file has 100. The message gives the
    // place as position 61.
    const auto r = ReadKeyRecord(ByteReader(key, "ABCDEkey.db"), Pointer{{60, 0, 0, 0}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "ABCDEkey.db: expected 60 bytes of a key record at position 61, "
                                 "but the file has only 100 bytes");
}

TEST(FreePointer, IsWrittenAsThreeLowBytesAndAZero) {
    EXPECT_EQ(*EncodeFreePointer(0x0ABCDE), (std::array<std::uint8_t, 4>{0xDE, 0xBC, 0x0A, 0}));
    const Bytes pnt = {0x78, 0x56, 0x04, 0x09};
    EXPECT_EQ(ReadFreePointer(ByteReader(pnt, "pnt"))->Offset(), 0x045678u);
    // Three bytes would be enough for the offset, but the whole four-byte pointer has to be there.
    EXPECT_FALSE(ReadFreePointer(ByteReader(Bytes{1, 2, 3}, "pnt")).ok());
}

TEST(AttributeRecord, HasSeventeenBytesForAGoalieAndWritesFightingZeroAsSeven) {
    Bytes att(40, 0);
    for (std::size_t i = 0; i < att.size(); ++i) {
        att[i] = static_cast<std::uint8_t>(i);
    }
    const ByteReader reader(att, "att");
    // 23 + 17 = 40, so the goalie's record ends exactly at the end of the file. Each byte holds
    // its own index, which makes the first one 23 and the last one 39.
    const auto goalie = ReadAttributeRecord(reader, Pointer{{23, 0, 0, 0}}, true);
    ASSERT_TRUE(goalie.ok());
    EXPECT_EQ(goalie->bytes[0], 23);
    EXPECT_EQ(goalie->bytes[16], 39);
    EXPECT_EQ(goalie->bytes[17], 0);
    // The same pointer as a skater needs 21 bytes and runs past the end.
    EXPECT_FALSE(ReadAttributeRecord(reader, Pointer{{23, 0, 0, 0}}, false).ok());

    AttributeRecord r;
    r.bytes[20] = 0;
    EXPECT_EQ(EncodeAttributeRecord(r, false).size(), 21u);
    EXPECT_EQ(EncodeAttributeRecord(r, false)[20], 7);
    r.bytes[20] = 3;
    EXPECT_EQ(EncodeAttributeRecord(r, false)[20], 3);
    // A goalie's record stops at 17 bytes, so index 20, the one written as 7 instead of 0, is not
    // part of it.
    EXPECT_EQ(EncodeAttributeRecord(r, true).size(), 17u);
}

TEST(TeamFile, FindsTeam27AndItsSquadAtTheirPositions) {
    Bytes tem(22260, 0);
    // Teams count from zero and a record is 795 bytes: 795 * 27 + 1 = 21466. The squad starts at
    // position 100 of the record, 21565 in the file.
    PutText(tem, 21466, "EAS");
    PutText(tem, 21471, "East All Stars");
    Put(tem, 21565, {0x10, 0x20, 0x03, 0x07});          // squad line 1
    Put(tem, 21565 + 4 * 27, {0xFF, 0xFF, 0xFF, 0xFF}); // line 28
    const ByteReader reader(tem, "tem");
    EXPECT_EQ(*ReadAbbreviation(reader, 27), "EAS");
    EXPECT_EQ(*ReadTeamName(reader, 27), "East All Stars");
    const auto squad = ReadSquadPointers(reader, 27);
    ASSERT_TRUE(squad.ok());
    EXPECT_EQ((*squad)[0].Offset(), 0x032010u);
    EXPECT_EQ((*squad)[0].bytes[3], 7);
    EXPECT_TRUE((*squad)[27].IsEmptySlot());
    EXPECT_EQ(team_layout::kFileSize, 22260u);
    // A file that ends inside team 27's squad.
    tem.resize(21565 + 4 * 28 - 2);
    // The squad's 28 pointers end at position 21676 and the file now has 21675 bytes, so a single
    // missing byte is refused.
    EXPECT_FALSE(ReadSquadPointers(ByteReader(tem, "tem"), 27).ok());
}

TEST(TeamFile, AddsTheTwoGameCountersAndWritesTheLinesRecordTwice) {
    Bytes tem(22260, 0);
    Put(tem, 795 * 4 + 48, {30});
    Put(tem, 795 * 4 + 66, {12});
    EXPECT_EQ(*ReadGameCount(ByteReader(tem, "tem"), 4), 42);
    Put(tem, 795 * 4 + 212, {1, 2, 3});
    const auto lines = ReadLinesBlock(ByteReader(tem, "tem"), 4);
    ASSERT_TRUE(lines.ok());
    const auto written = EncodeLinesWrite(*lines);
    // The lines record is 62 bytes and is written twice in a row, so index 62 starts the second
    // copy and repeats index 0.
    EXPECT_EQ(written.size(), 124u); // positions 212 to 335
    EXPECT_EQ(written[0], 1);
    EXPECT_EQ(written[62], 1);
    EXPECT_EQ(written[64], 3);
}

TEST(FarmFile, FindsTheBlockOfTeam25AtPositions6401To6656) {
    Bytes frm(7168, 0xFF);
    // A team's block is 64 pointers of four bytes, 256 in all: 256 * 25 + 1 = 6401, and the last
    // slot starts at 6653.
    Put(frm, 6401, {0x3C, 0, 0, 0});
    Put(frm, 6653, {0x78, 0, 0, 0});
    const auto farm = ReadFarmPointers(ByteReader(frm, "frm"), 25);
    ASSERT_TRUE(farm.ok());
    EXPECT_EQ((*farm)[0].Offset(), 60u);
    EXPECT_EQ((*farm)[63].Offset(), 120u);
    EXPECT_TRUE((*farm)[1].IsEmptyWhenLoading());
    EXPECT_EQ(farm_layout::kFileSize, 7168u);
    frm.resize(7167);
    // Team 27 has the last block, so cutting one byte off the file breaks its read.
    EXPECT_FALSE(ReadFarmPointers(ByteReader(frm, "frm"), 27).ok());
}

TEST(SettingsFile, AFirstByteOfZeroMeansAComputerCoach) {
    Bytes set(917, 0);
    PutText(set, 242, "Haskins");               // team 0
    Put(set, 242 + 26 * 1, {0, 'X', 'Y'});      // team 1: later bytes do not count
    PutText(set, 242 + 26 * 25, "Abcdefghijk"); // team 25, only 10 bytes read
    const auto coaches = ReadCoaches(ByteReader(set, "set"));
    ASSERT_TRUE(coaches.ok());
    EXPECT_TRUE((*coaches)[0].human);
    EXPECT_EQ((*coaches)[0].name, "Haskins");
    EXPECT_FALSE((*coaches)[1].human);
    EXPECT_EQ((*coaches)[25].name, "Abcdefghij");
    set.resize(900); // the last name ends at position 901
    EXPECT_FALSE(ReadCoaches(ByteReader(set, "set")).ok());
}

// The index is (value - 2) / 6 rounded down and held within 0 to 1091: 8 gives 1, 6554 would give
// 1092 and is held at 1091, and 0 gives 0.
TEST(ScheduleFile, HoldsTheCurrentGameIndexWithinTheSeason) {
    const std::pair<std::uint16_t, int> cases[] = {{2, 0},       {0, 0},       {7, 0},       {8, 1},
                                                   {6548, 1091}, {6554, 1091}, {65535, 1091}};
    for (const auto& [value, index] : cases) {
        EXPECT_EQ(CurrentGameIndex(value), index) << value;
    }
}

TEST(ScheduleFile, ReadsGameRecordsAndRefusesATruncatedSeason) {
    Bytes sch(6554, 0);
    Put(sch, 1, {0x9E, 0x00}); // 158 = 2 + 6 * 26
    // The last game's six bytes end at position 6554, the end of the file. Its two 255 bytes mark
    // it as not yet played.
    Put(sch, 3 + 6 * 1091, {4, 14, 25, 0, 255, 255});
    Put(sch, 3, {10, 6, 1, 2, 3, 0});
    const auto s = ReadSchedule(ByteReader(sch, "sch"));
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->currentGame, 26);
    ASSERT_EQ(s->games.size(), 1092u);
    EXPECT_TRUE(s->games[0].Played());
    EXPECT_EQ(s->games[0].homeGoals, 3);
    EXPECT_EQ(s->games[1091].month, 4);
    EXPECT_EQ(s->games[1091].home, 25);
    EXPECT_FALSE(s->games[1091].Played());
    // Index 26 has to go back to the stored 2 + 6 * 26 = 158 for the bytes to match.
    EXPECT_EQ(EncodeSchedule(*s), sch);

    sch.pop_back();
    const auto truncated = ReadSchedule(ByteReader(sch, "ABCDEsch.db"));
    ASSERT_FALSE(truncated.ok());
    EXPECT_EQ(truncated.error().message,
              "ABCDEsch.db: expected 6554 bytes of a schedule of 1092 games at position 1, but "
              "the file has only 6553 bytes");
}

} // namespace
} // namespace rinkwright
