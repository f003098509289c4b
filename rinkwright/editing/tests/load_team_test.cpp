/*
 * Checks how loading a team turns the set's linked binary files into table rows, and that damaged
 * sets are refused with a fixed message. HandBuiltTeam3 lays out one team byte by byte: squad and
 * farm pointers lead to key records, whose own pointers lead to attribute, career and season
 * records. The loading tests write that set to a temporary folder, some after spoiling a few
 * bytes, and load it through SetFiles. Expected values trace back to those bytes, so moving a
 * record in the builder means changing its pointers and the expectations too.
 */
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/editing/load_team.h"
#include "rinkwright/testing/set_fixture.h"

#include <gtest/gtest.h>

namespace rinkwright {
namespace {

using testing::Put;
using testing::PutText;
using testing::TempDir;
using testing::TinySet;

// Team 3: squad line 1 a skater (key 0), line 26 a goalie (key 60), farm slots 3 and 10
// a skater (key 120) and a goalie (key 180); every other line and slot empty.
TinySet HandBuiltTeam3() {
    // Put counts positions from 1 while pointers count from 0, so the record that pointer p names
    // starts at position p + 1: key 60 is written from position 61.
    TinySet s;
    Put(s[SetFile::Pointer], 1, {0xF0, 0x00, 0x00, 0x00}); // free pointer 240
    Put(s[SetFile::Team], 795 * 3 + 100, {0, 0, 0, 0});
    Put(s[SetFile::Team], 795 * 3 + 100 + 4 * 25, {60, 0, 0, 0});
    // The two counters that ReadCurrentGame adds: 20 here and 3 below give current game 23.
    Put(s[SetFile::Team], 795 * 3 + 48, {20});
    Put(s[SetFile::Team], 795 * 3 + 66, {3});
    // The fourth byte is no part of the position: 0x5A must survive in the row's key pointer text,
    // yet the record is still found at 120 in a 240-byte key file.
    Put(s[SetFile::Farm], 256 * 3 + 1 + 4 * 2, {120, 0, 0, 0x5A});
    Put(s[SetFile::Farm], 256 * 3 + 1 + 4 * 9, {180, 0, 0, 0});

    Bytes& key = s[SetFile::Key];
    // Four key records of 60 bytes lie end to end, which is why the free pointer above is 240.
    key.assign(240, 0);
    // Skater: attribute 0, career 0, season 0.
    Put(key, 1, {3, 19, 'L'});
    PutText(key, 4, "S\xF6ren");
    PutText(key, 20, "Brannberg");
    PutText(key, 49, "NONE");
    PutText(key, 53, "AB12");
    Put(key, 57, {74, 201, 'N', 0});
    // Goalie: attribute 21, career 44, season 54.
    Put(key, 61, {3, 30, 'G'});
    PutText(key, 64, "Edvin");
    PutText(key, 80, "Kastholm");
    // Three little-endian pointers of 4 bytes: attribute, career, season. The first skater's stay
    // zero, which is a real position, the start of each file.
    Put(key, 97, {21, 0, 0, 0, 44, 0, 0, 0, 54, 0, 0, 0});
    Put(key, 117, {70, 185, 'Y', 25});
    // Farm skater: attribute 42, career 88, season 108.
    Put(key, 121, {3, 8, 'C'});
    // These 16 and 17 characters fill both name fields (124 + 16 = 140, 140 + 17 = 157), so the
    // reader has to stop by width; no zero byte ends either name.
    PutText(key, 124, "Abcdefghijklmnop");
    PutText(key, 140, "Abcdefghijklmnopq");
    Put(key, 157, {42, 0, 0, 0, 88, 0, 0, 0, 108, 0, 0, 0});
    // Farm goalie: attribute 59, career 132, season 162.
    Put(key, 181, {3, 1, 'G'});
    PutText(key, 184, "Ul");
    Put(key, 217, {59, 0, 0, 0, 132, 0, 0, 0, 162, 0, 0, 0});

    Bytes& att = s[SetFile::Attribute];
    att.assign(80, 0);
    for (std::uint8_t i = 1; i <= 21; ++i) {
        Put(att, i, {i}); // skater: byte i = i
    }
    for (std::uint8_t i = 1; i <= 17; ++i) {
        Put(att, 21u + i, {static_cast<std::uint8_t>(100 + i)});
    }
    // Plain indexing counts from 0, so att[38] is the byte after position 38, the goalie's last.
    att[21 + 17] = 0xEE; // past the goalie's 17 bytes: must not be read

    Bytes& car = s[SetFile::Career];
    car.assign(180, 0);
    Put(car, 3, {7, 0});             // last season's goals: field 55
    Put(car, 17, {0xFD, 0xFF});      // plus/minus -3: field 62
    // 201 - 256 = -55, although the word's high byte is 0; the plus/minus above is negative as a
    // full 16-bit word instead.
    Put(car, 35, {201, 0});          // play-off plus/minus, read as -55: field 71
    Put(car, 37, {9, 9, 9, 9});      // beyond the 36 bytes a skater reads
    // Career word n lands in field 53 + n, so the 22nd goes to field 75.
    Put(car, 45 + 42, {0x34, 0x12}); // goalie's 22nd value: field 75

    Bytes& sea = s[SetFile::Season];
    sea.assign(220, 0);
    Put(sea, 1, {20, 0, 5, 0}); // games, goals
    Put(sea, 17, {0x02, 0x00}); // plus/minus +2
    // A skater's season record has a gap: bytes 37 to 40 are passed over, and the three words from
    // 41 go to fields 51 to 53.
    Put(sea, 37, {9, 9, 9, 9}); // not read
    Put(sea, 41, {1, 0, 2, 0, 3, 1});
    Put(sea, 55 + 12, {0xC0, 0x12}); // goalie minutes 4800: field 35
    Put(sea, 55 + 48, {7, 0, 8, 0, 9, 0});
    return s;
}

TEST(LoadTeam, ReadsSquadAndPackedFarmIntoTheirRows) {
    TempDir dir;
    DiskFiles files;
    const SetFiles set(files, HandBuiltTeam3().WriteTo(dir.path(), "ABCDE"));
    LoadedTeam t;
    // Rows 0 and 95 belong to no squad line or farm slot of this team, so loading must leave them
    // alone, while the outgoing list must be emptied.
    t.table[0].texts[1] = "scratch"_set;
    t.table[95].fields[2] = 44;
    t.outgoing = {95};
    ASSERT_TRUE(LoadTeam(set, 3, t).ok());

    EXPECT_EQ(t.keyFreePointer, 240u);
    EXPECT_EQ(t.squad[1], 1);
    EXPECT_EQ(t.squad[2], 0);
    EXPECT_EQ(t.squad[26], 26);
    // Farm players are packed in slot order from row 29, so the empty slots between 3 and 10 leave
    // no gap.
    EXPECT_EQ(t.farm[1], 29); // slot 3
    EXPECT_EQ(t.farm[2], 30); // slot 10
    EXPECT_EQ(t.farm[3], 0);
    EXPECT_EQ(t.table[0].texts[1].bytes(), "scratch");
    EXPECT_EQ(t.table[95].fields[2], 44);
    EXPECT_TRUE(t.outgoing.empty());

    const PlayerRow& skater = t.table[1];
    EXPECT_EQ(skater.texts[text::kKeyPointer].bytes(), std::string(4, '\0'));
    EXPECT_EQ(skater.texts[text::kFirstName].bytes(), "S\xF6ren");
    EXPECT_EQ(skater.texts[text::kLastName].bytes(), "Brannberg");
    EXPECT_EQ(skater.texts[text::kCarried6].bytes(), "NONE");
    EXPECT_EQ(skater.texts[text::kCarried7], "AB12"_set);
    EXPECT_EQ(skater.fields[1], 3);
    EXPECT_EQ(skater.fields[2], 19);
    EXPECT_EQ(skater.fields[3], 'L');
    EXPECT_EQ(skater.fields[4], 74);
    EXPECT_EQ(skater.fields[5], 201);
    EXPECT_EQ(skater.fields[6], 'N');
    EXPECT_EQ(skater.fields[8], 1);   // attribute byte 1
    EXPECT_EQ(skater.fields[28], 21); // attribute byte 21
    EXPECT_EQ(skater.fields[29], 20);
    EXPECT_EQ(skater.fields[30], 5);
    EXPECT_EQ(skater.fields[37], 2);
    // Would be 0x0909 if the word at position 37 were read as the next statistic (29 + 18 = 47).
    EXPECT_EQ(skater.fields[47], 0);
    EXPECT_EQ(skater.fields[51], 1);
    EXPECT_EQ(skater.fields[53], 0x0103);
    EXPECT_EQ(skater.fields[55], 7);
    EXPECT_EQ(skater.fields[62], -3);
    EXPECT_EQ(skater.fields[71], -55);
    EXPECT_EQ(skater.fields[72], 0);

    const PlayerRow& goalie = t.table[26];
    EXPECT_EQ(goalie.fields[7], 25);
    EXPECT_EQ(goalie.fields[8], 101);
    EXPECT_EQ(goalie.fields[24], 117);
    EXPECT_EQ(goalie.fields[25], 0); // not from the byte after the record
    EXPECT_EQ(goalie.fields[35], 4800);
    EXPECT_EQ(goalie.fields[51], 7);
    EXPECT_EQ(goalie.fields[53], 9);
    EXPECT_EQ(goalie.fields[75], 0x1234);

    const PlayerRow& farmSkater = t.table[29];
    // The explicit length is needed because the zero bytes would otherwise end the literal after
    // "\x78".
    EXPECT_EQ(farmSkater.texts[text::kKeyPointer].bytes(), std::string("\x78\0\0\x5A", 4));
    EXPECT_EQ(farmSkater.texts[text::kFirstName].bytes(), "Abcdefghijklmnop");
    EXPECT_EQ(farmSkater.texts[text::kLastName].bytes(), "Abcdefghijklmnopq");
    EXPECT_EQ(t.table[30].texts[text::kFirstName].bytes(), "Ul");
    EXPECT_EQ(t.table[2], PlayerRow{});
}

TEST(LoadTeam, ClearsTheRowsOfThePreviousTeam) {
    TempDir dir;
    DiskFiles files;
    TinySet s = HandBuiltTeam3();
    const SetFiles set(files, s.WriteTo(dir.path(), "ABCDE"));
    LoadedTeam t;
    ASSERT_TRUE(LoadTeam(set, 3, t).ok());
    // The same LoadedTeam is reused, so anything left in rows 1 and 29 would be a player of team 3
    // shown under team 4.
    ASSERT_TRUE(LoadTeam(set, 4, t).ok()); // a team with no players at all
    EXPECT_EQ(t.table[1], PlayerRow{});
    EXPECT_EQ(t.table[29], PlayerRow{});
    EXPECT_EQ(t.squad[1], 0);
    EXPECT_EQ(t.farm[1], 0);
}

TEST(LoadTeam, BadSetsGiveAnErrorAndLeaveTheLoadedTeamAlone) {
    struct Case {
        const char* what;
        void (*spoil)(TinySet&);
        const char* message; // the whole error
    };
    // Each case breaks one link. In the attribute case, 70 bytes still hold the farm skater's
    // record (42 + 21 = 63) but not the farm goalie's (59 + 17 = 76), so the error names the
    // goalie.
    const Case cases[] = {
        {"a squad pointer past the key file",
         [](TinySet& s) {
             // 0x2710 is 10000, far beyond the 240-byte key file.
             Put(s[SetFile::Team], 795 * 3 + 104, {0x10, 0x27, 0, 0});
         },
         "Calgary could not be loaded: the squad pointer of line 2 in ABCDEtem.db points past the "
         "end of ABCDEkey.db."},
        {"a farm player's season record past its file",
         [](TinySet& s) {
             // Position 165 is the farm skater's season pointer, the third of the three from 157;
             // 0x03E8 is 1000, and the season file has 220 bytes.
             Put(s[SetFile::Key], 165, {0xE8, 0x03, 0, 0});
         },
         "Calgary could not be loaded: the season statistics pointer of Abcdefghijklmnop "
         "Abcdefghijklmnopq (farm slot 3) in ABCDEkey.db points past the end of ABCDEsea.db."},
        {"a short attribute file", [](TinySet& s) { s[SetFile::Attribute].resize(70); },
         "Calgary could not be loaded: the attribute pointer of Ul (farm slot 10) in ABCDEkey.db "
         "points past the end of ABCDEatt.db."},
        {"a career pointer past its file, the team named in the team file",
         [](TinySet& s) {
             // A name in the team record takes the place of "Calgary" in the message.
             PutText(s[SetFile::Team], 795 * 3 + 6, "Flames");
             // The 1 in the third byte makes 65536; reading two bytes would give 0 and load. The
             // message must also turn the name's single byte 0xF6 into the character U+00F6.
             Put(s[SetFile::Key], 41, {0x00, 0x00, 0x01, 0});
         },
         "Flames could not be loaded: the career statistics pointer of S\u00F6ren Brannberg (squad "
         "line 1) "
         "in ABCDEkey.db points past the end of ABCDEcar.db."},
        {"a farm pointer into the middle of another row's key record",
         [](TinySet& s) {
             // 150 + 60 = 210 still fits in the key file, so only the comparison with slot 3's
             // record, 120 to 179, can refuse it.
             Put(s[SetFile::Farm], 256 * 3 + 1 + 4 * 9, {150, 0, 0, 0});
         },
         "Calgary could not be loaded: the farm pointer of slot 10 in ABCDEfrm.db points into the "
         "key record of farm slot 3 in ABCDEkey.db."},
        {"a short team file", [](TinySet& s) { s[SetFile::Team].resize(795 * 3 + 150); },
         "Calgary could not be loaded: ABCDEtem.db is too short to hold this team's squad list."},
        {"a short pointer file", [](TinySet& s) { s[SetFile::Pointer].resize(3); },
         "Calgary could not be loaded: ABCDEpnt.db is too short to hold the free-record pointer."},
    };
    for (const Case& c : cases) {
        TempDir dir;
        TinySet s = HandBuiltTeam3();
        c.spoil(s);
        DiskFiles files;
        const SetFiles set(files, s.WriteTo(dir.path(), "ABCDE"));
        LoadedTeam t;
        // The marker shows that a failed load writes nothing to the caller's team, not even the
        // rows read before the error.
        t.table[1].texts[1] = "kept"_set;
        t.squad[1] = 1;
        const auto st = LoadTeam(set, 3, t);
        ASSERT_FALSE(st.ok()) << c.what;
        EXPECT_EQ(st.error().message, c.message) << c.what;
        EXPECT_EQ(t.table[1].texts[1], "kept"_set) << c.what;
        EXPECT_EQ(t.squad[1], 1) << c.what;
    }
}

// Only records that share some bytes without being the same one are refused: two rows
// may name one record, and records may lie end to end.
TEST(LoadTeam, RowsNamingTheSameKeyRecordStillLoad) {
    TempDir dir;
    TinySet s = HandBuiltTeam3();
    // Slot 3 also names 120 but with 0x5A as its fourth byte; the two still count as the same
    // record.
    Put(s[SetFile::Farm], 256 * 3 + 1 + 4 * 9, {120, 0, 0, 0});
    DiskFiles files;
    const SetFiles set(files, s.WriteTo(dir.path(), "ABCDE"));
    LoadedTeam t;
    ASSERT_TRUE(LoadTeam(set, 3, t).ok());
    EXPECT_EQ(t.table[30].texts[text::kFirstName], t.table[29].texts[text::kFirstName]);
}

TEST(LoadTeam, AMissingFileIsAnError) {
    TempDir dir;
    DiskFiles files;
    const SetFiles set(files, HandBuiltTeam3().WriteTo(dir.path(), "ABCDE"));
    std::filesystem::remove(dir / "ABCDEfrm.db");
    LoadedTeam t;
    const auto st = LoadTeam(set, 3, t);
    ASSERT_FALSE(st.ok());
    // rfind from position 0 is a "starts with" check.
    EXPECT_EQ(st.error().message.rfind("Calgary could not be loaded: ", 0), 0u)
        << st.error().message;
    EXPECT_NE(st.error().message.find("ABCDEfrm.db"), std::string::npos);
    EXPECT_FALSE(LoadTeam(set, 28, t).ok());
}

TEST(LoadTeam, ASetWithUpperCaseNamesLoadsTheSame) {
    // Separate folders keep the two spellings from colliding where file names ignore case.
    TempDir lower, upper;
    DiskFiles files;
    const SetFiles a(files, HandBuiltTeam3().WriteTo(lower.path(), "ABCDE"));
    const SetFiles b(files, HandBuiltTeam3().WriteTo(upper.path(), "ABCDE", true));
    LoadedTeam x, y;
    ASSERT_TRUE(LoadTeam(a, 3, x).ok());
    ASSERT_TRUE(LoadTeam(b, 3, y).ok());
    EXPECT_EQ(x.table.rows, y.table.rows);
    EXPECT_TRUE(std::filesystem::exists(upper / "ABCDEKEY.DB"));
}

TEST(ReadCurrentGame, AddsTheCountersAndPicksTheStatisticsView) {
    TempDir dir;
    DiskFiles files;
    const SetFiles set(files, HandBuiltTeam3().WriteTo(dir.path(), "ABCDE"));
    const auto g = ReadCurrentGame(set, 3);
    ASSERT_TRUE(g.ok());
    EXPECT_EQ(g->currentGame, 23);
    EXPECT_EQ(g->statsView, 3);
    // The pairs stand on both sides of each switch of view: 0 to 1, and 84 to 85.
    const std::pair<int, int> views[] = {{0, 1}, {1, 3}, {84, 3}, {85, 4}, {112, 4}};
    for (const auto& [game, view] : views) {
        EXPECT_EQ(CurrentGameFromCount(game).statsView, view) << game;
    }
}

TEST(ReadCurrentGame, ATeamRecordCutShortCannotBeShown) {
    TempDir dir;
    DiskFiles files;
    TinySet s = HandBuiltTeam3();
    s[SetFile::Team].resize(795 * 3 + 400); // the squad list is whole, the record is not
    const SetFiles set(files, s.WriteTo(dir.path(), "ABCDE"));
    // Reading accepts the short file; the length checks come later, in the calls that use the
    // bytes.
    auto teamFiles = ReadTeamFiles(set, 3);
    ASSERT_TRUE(teamFiles.ok());
    LoadedTeam t;
    ASSERT_TRUE(LoadTeam(*teamFiles, 3, t).ok());
    // Both counters lie within the 400 bytes left, yet the call insists on the whole 795-byte
    // record, whereas LoadTeam needs just the squad list.
    const auto fromFiles = ReadCurrentGame(*teamFiles, 3);
    ASSERT_FALSE(fromFiles.ok());
    EXPECT_EQ(fromFiles.error().message,
              "Calgary could not be loaded: ABCDEtem.db is too short to hold this team's record.");
    const auto fromSet = ReadCurrentGame(set, 3);
    ASSERT_FALSE(fromSet.ok());
    EXPECT_EQ(fromSet.error().message.rfind("Calgary could not be loaded: ", 0), 0u)
        << fromSet.error().message;
    EXPECT_EQ(ReadCurrentGame(set, 28).error().message,
              "Team 28 could not be loaded: there is no team 28; teams are 0 to 27.");
}

TEST(TeamNameTable, SplitsEntriesIntoAbbreviationAndDisplayName) {
    EXPECT_EQ(TeamNameTable::Entry(1), "ANA Anaheim");
    // Only the leading abbreviation is cut off, so a name of several words stays whole.
    EXPECT_EQ(TeamNameTable::DisplayName(11), "Los Angeles");
    EXPECT_EQ(TeamNameTable::Abbreviation(22), "TB");
    EXPECT_EQ(TeamNameTable::DisplayName(28), "East All Stars");
    // Entries run from 1 to 28; a number just outside gives an empty text.
    EXPECT_EQ(TeamNameTable::Entry(0), "");
    EXPECT_EQ(TeamNameTable::Entry(29), "");
}

} // namespace
} // namespace rinkwright
