#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/frame/records/season_rollover.h"
#include "rinkwright/testing/set_fixture.h"

#include <gtest/gtest.h>

namespace rinkwright {
namespace {

using testing::Put;
using testing::PutText;

// Team 0 has a skater on squad line 1 (key offset 0) and a goalie in farm slot 2 (key
// offset 60); team 25 has an out-of-limit pointer (200000) on line 1 that must be skipped.
struct RollOverFixture : ::testing::Test {
    RollOverScratch scratch;
    Bytes farm = Bytes(7168, 0xFF);

    void SetUp() override {
        scratch.team = Bytes(22260, 0);
        for (std::size_t t = 0; t < 28; ++t) {
            std::fill_n(scratch.team.begin() + static_cast<std::ptrdiff_t>(795 * t + 99), 112,
                        0xFF);
        }
        for (int i = 0; i < 52; ++i) {
            scratch.team[47 + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(i + 1); // team 0's block
        }
        Put(scratch.team, 336, {0x55});
        Put(scratch.team, 795, {0x66});        // last byte of team 0's record
        Put(scratch.team, 795 * 26 + 48, {9}); // West All Stars: not a league team
        Put(scratch.team, 100, {0, 0, 0, 0});  // team 0, line 1 -> key 0
        Put(scratch.team, 795 * 25 + 100, {0x40, 0x0D, 0x03, 0x00}); // 200000
        Put(farm, 5, {60, 0, 0, 0}); // team 0, farm slot 2 -> key 60

        scratch.key = Bytes(120, 0);
        Put(scratch.key, 3, {'C'});
        Put(scratch.key, 41, {0, 0, 0, 0, 0, 0, 0, 0}); // career 0, season 0
        Put(scratch.key, 60, {17});                     // injured to game 17
        Put(scratch.key, 63, {'G'});
        Put(scratch.key, 101, {40, 0, 0, 0, 47, 0, 0, 0}); // career 40, season 47
        Put(scratch.key, 120, {5});

        scratch.season = Bytes(101, 0);
        Put(scratch.season, 3, {10, 0}); // 10 goals
        for (std::uint8_t i = 41; i <= 47; ++i) {
            Put(scratch.season, i, {i});
        }
        for (int i = 0; i < 54; ++i) {
            scratch.season[47 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x80 + i);
        }
        scratch.career = Bytes(84, 0xCC);
        scratch.teamHistory = Bytes(2621, 0);
    }
};

TEST_F(RollOverFixture, MovesTheSeasonIntoHistoryAndZeroesIt) {
    const Bytes setSeason = scratch.season;
    ASSERT_TRUE(RollSeasonOver(scratch, farm, setSeason).ok());

    // Team 0's season block went to the team history at position 48, then was zeroed with
    // the 460 bytes of season data up to the end of its record.
    for (std::size_t i = 0; i < 52; ++i) {
        EXPECT_EQ(scratch.teamHistory[47 + i], i + 1);
        EXPECT_EQ(scratch.team[47 + i], 0);
    }
    EXPECT_EQ(scratch.team[335], 0);
    EXPECT_EQ(scratch.team[794], 0);
    EXPECT_EQ(scratch.team[795 * 26 + 47], 9);
    EXPECT_EQ(scratch.team[99], 0); // squad pointers stay

    // Skater: 40 bytes moved, so career field 55 (goals) holds 10; bytes 41-47 untouched.
    EXPECT_EQ(scratch.career[2], 10);
    EXPECT_EQ(scratch.career[3], 0);
    EXPECT_EQ(scratch.career[39], 0); // season byte 40 was 0
    for (std::size_t i = 0; i < 40; ++i) {
        EXPECT_EQ(scratch.season[i], 0) << i;
    }
    for (std::uint8_t i = 41; i <= 47; ++i) {
        EXPECT_EQ(scratch.season[i - 1u], i);
    }
    EXPECT_EQ(scratch.key[59], 0);

    // Goalie in the farm: 44 bytes from season offset 47 to career offset 40.
    EXPECT_EQ(scratch.career[40], 0x80);
    EXPECT_EQ(scratch.career[83], 0x80 + 43);
    EXPECT_EQ(scratch.season[47 + 43], 0);
    EXPECT_EQ(scratch.season[47 + 44], 0x80 + 44);
    EXPECT_EQ(scratch.key[119], 0);
}

TEST_F(RollOverFixture, APlayerRecordPastItsFileFailsAndChangesNothing) {
    Put(scratch.key, 101, {40, 0, 0, 0, 0x10, 0x27, 0, 0}); // season pointer 10000
    const RollOverScratch before = scratch;
    const auto st = RollSeasonOver(scratch, farm, before.season);
    ASSERT_FALSE(st.ok());
    EXPECT_NE(st.error().message.find("season record at position 10001"), std::string::npos);
    EXPECT_EQ(scratch.team, before.team);
    EXPECT_EQ(scratch.teamHistory, before.teamHistory);
    EXPECT_EQ(scratch.key, before.key);
    EXPECT_EQ(scratch.career, before.career);
}

TEST_F(RollOverFixture, ReadsAndWritesScratchFilesOnlyWhenAllIsInPlace) {
    testing::TempDir dir;
    const RollOverPaths paths{dir / "k", dir / "h", dir / "c", dir / "t", dir / "s"};
    testing::WriteBytes(paths.key, scratch.key);
    testing::WriteBytes(paths.teamHistory, scratch.teamHistory);
    testing::WriteBytes(paths.career, scratch.career);
    testing::WriteBytes(paths.team, scratch.team);
    testing::WriteBytes(paths.season, scratch.season);
    testing::WriteBytes(dir / "frm", Bytes(100, 0xFF)); // too short for 26 farm blocks
    DiskFiles files;
    EXPECT_FALSE(RollSeasonOver(files, paths, dir / "frm", paths.season).ok());
    EXPECT_EQ(testing::ReadBytes(paths.team), scratch.team);

    testing::WriteBytes(dir / "frm", farm);
    ASSERT_TRUE(RollSeasonOver(files, paths, dir / "frm", paths.season).ok());
    EXPECT_EQ(testing::ReadBytes(paths.career)[2], 10);
    EXPECT_EQ(testing::ReadBytes(paths.teamHistory)[47], 1);
}

} // namespace
} // namespace rinkwright
