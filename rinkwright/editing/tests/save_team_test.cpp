/*
 * Tests saving a loaded team back to its set of files, the field labels used in save messages, and
 * the sort of the squad by position. The League fixture writes a generated league to a temporary
 * folder and loads one team. A typical test edits that team in memory, saves it, and then compares
 * raw file bytes or loads the team again. Tests of a refused save take a snapshot of the files
 * first and expect it unchanged afterwards. Byte positions count from 1, as in the record layouts,
 * while indexes into a Bytes value count from 0.
 */
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/editing/field_names.h"
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/player_display.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/editing/sort_by_position.h"
#include "rinkwright/frame/records/team_layout.h"
#include "rinkwright/testing/scripted_dialogs.h"
#include "rinkwright/testing/set_fixture.h"
#include "rinkwright/tools/demo_league.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace rinkwright {
namespace {

using ui::MessageStyle;
using ui::testing::MessageRecord;
using ui::testing::ScriptedDialogs;

constexpr int kBoston = 1;

// A generated league on disk with Boston loaded.
struct League {
    // The order of these members matters: set is built over files and the folder in dir, and
    // members are destroyed in reverse order, so set goes away before both.
    testing::TempDir dir;
    DiskFiles files;
    std::unique_ptr<SetFiles> set;
    LoadedTeam team;
    ScriptedDialogs dialogs;

    // Failures throw because the fatal ASSERT macros return from the function and cannot be used
    // in a constructor. The fixed seed makes the league the same on each run.
    League() {
        DemoLeagueOptions o;
        o.prefix = "SAVE1";
        o.seed = 11;
        o.gamesPlayed = 6;
        if (!WriteDemoLeague(files, dir.path(), o).ok()) {
            throw std::runtime_error("demo league");
        }
        set = std::make_unique<SetFiles>(files, (dir / o.prefix).string());
        Load(kBoston);
    }
    // Reads into the same team object, so tests call it after a save to check what reached the
    // disk instead of what is still in memory.
    void Load(int t) {
        if (!LoadTeam(*set, t, team).ok()) {
            throw std::runtime_error("load");
        }
    }
    Bytes File(SetFile f) const { return testing::ReadBytes(set->Path(f)); }
    // A snapshot of the set's files by content. Taken before and after a call, two of these show
    // whether a single byte changed.
    std::map<SetFile, Bytes> All() const {
        std::map<SetFile, Bytes> all;
        for (SetFile f : kAllSetFiles) {
            all[f] = File(f);
        }
        return all;
    }
    // SaveTeam gets the team itself and not a copy: values it has to adjust are changed in memory
    // too, which several tests check through the row afterwards.
    SaveResult Save(int t = kBoston, SaveSelection selection = {}) {
        return SaveTeam(*set, t, team, selection, dialogs);
    }
    PlayerRow& Row(int row) { return team.table[row]; }
    // 1-based position of byte `byte` of the record a row's pointer text refers to.
    static std::uint64_t At(const PlayerRow& row, int pointerText, std::uint64_t byte) {
        // Offset() counts from 0, so adding the 1-based byte number gives a 1-based position: byte
        // 1 of a record at offset 100 is position 101. The row must hold a valid pointer text,
        // because the parsed result is used directly.
        return Pointer::FromText(row.texts[static_cast<std::size_t>(pointerText)].bytes())
                   ->Offset() +
               byte;
    }
};

// Takes a 1-based position, so the first byte copied is b[position - 1]. The position must be at
// least 1 and the n bytes must lie inside b.
std::vector<std::uint8_t> Slice(const Bytes& b, std::uint64_t position, std::size_t n) {
    const auto from = b.begin() + static_cast<std::ptrdiff_t>(position - 1);
    return {from, from + static_cast<std::ptrdiff_t>(n)};
}

TEST(SaveTeam, UneditedTeamRewritesTheFilesByteForByte) {
    League l;
    const std::map<SetFile, Bytes> original = l.All();
    // Byte 1 of squad line 5's key record names another team; the save puts Boston there.
    const std::uint64_t teamByte = League::At(l.Row(5), text::kKeyPointer, 1);
    // The snapshot was taken before this write, so the final comparison succeeds only if the save
    // restores the byte. The team is loaded again afterwards to start from the altered file.
    ASSERT_TRUE(l.set->Write(SetFile::Key, teamByte, Bytes{27}).ok());
    l.Load(kBoston);

    const SaveResult result = l.Save();
    ASSERT_TRUE(result.written);
    EXPECT_TRUE(l.dialogs.Records().empty());

    std::map<SetFile, Bytes> expected = original;
    // The farm list is written packed, the way it was loaded.
    Bytes& farm = expected[SetFile::Farm];
    // Builds the expected farm list: used pointers keep their order, gaps of four 0xFF bytes are
    // dropped, and the rest is filled with 0xFF up to 64 slots * 4 bytes = 256.
    std::vector<std::uint8_t> packed;
    for (int slot = 1; slot <= 64; ++slot) {
        const auto p =
            Slice(original.at(SetFile::Farm), farm_layout::SlotPosition(kBoston, slot), 4);
        if (p != std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}) {
            packed.insert(packed.end(), p.begin(), p.end());
        }
    }
    packed.resize(256, 0xFF);
    std::copy(packed.begin(), packed.end(), farm.begin() + 256 * kBoston);
    const std::map<SetFile, Bytes> after = l.All();
    for (SetFile f : kAllSetFiles) {
        EXPECT_EQ(after.at(f), expected.at(f)) << SetFileName(f);
    }
}

TEST(SaveTeam, SquadMinimumsRefuseWithoutChangingAByte) {
    struct Case {
        std::vector<int> emptied;
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8},
         "You can't have less than 18 skaters in your squad",
         "Too few skaters"},
        {{26, 27}, "You can't have less than 2 goalies in your squad", "Too few goalies"},
    };
    for (const Case& c : cases) {
        League l;
        for (int line : c.emptied) {
            l.team.squad[line] = 0;
        }
        const auto before = l.All();
        EXPECT_FALSE(l.Save().written);
        EXPECT_EQ(l.All(), before);
        ASSERT_EQ(l.dialogs.Records().size(), 1u);
        EXPECT_EQ(l.dialogs.Records()[0], MessageRecord(c.text, c.title, MessageStyle::OkStop));
    }
}

TEST(SaveTeam, AllStarTeamSavesWithoutMinimums) {
    League l;
    l.Load(26);
    // Leaves at most five skaters and no goalie, which would be refused for an ordinary team. Team
    // 26 is exempt from both minimums.
    for (int line = 6; line <= 28; ++line) {
        l.team.squad[line] = 0;
    }
    EXPECT_TRUE(l.Save(26).written);
    EXPECT_TRUE(l.dialogs.Records().empty());
    const Bytes team = l.File(SetFile::Team);
    EXPECT_EQ(Slice(team, 795 * 26 + 100 + 4 * 5, 4),
              (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(SaveTeam, WritesRecordsAtThePlayersPointers) {
    League l;
    l.team.squad[20] = 0;
    PlayerRow& r = l.Row(2);
    ASSERT_FALSE(r.IsGoalie());
    r.texts[text::kFirstName] = "Al"_set;
    r.texts[text::kLastName] = "Bob"_set;
    // An empty text here is saved as the four letters NONE, and the row in memory is updated to
    // match.
    r.texts[text::kCarried7].clear();
    r.fields[field::kFighting] = 0;
    r.fields[62] = -3;
    r.fields[field::kWeight] = 212;
    ASSERT_TRUE(l.Save().written);

    const Bytes team = l.File(SetFile::Team);
    EXPECT_EQ(Slice(team, 795 * kBoston + 100 + 4 * 19, 4),
              (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    const Bytes key = l.File(SetFile::Key);
    // k is the position of the record's byte 1, so byte n is at position k + n - 1 and at index k
    // + n - 2. The first name fills bytes 4 to 19 and the last name bytes 20 to 36, both padded
    // with zeros so that nothing of a longer old name remains.
    const std::uint64_t k = League::At(r, text::kKeyPointer, 1);
    EXPECT_EQ(key[k - 1], kBoston);
    EXPECT_EQ(Slice(key, k + 3, 16),
              (std::vector<std::uint8_t>{'A', 'l', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Slice(key, k + 19, 17),
              (std::vector<std::uint8_t>{'B', 'o', 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Slice(key, k + 52, 4), (std::vector<std::uint8_t>{'N', 'O', 'N', 'E'}));
    EXPECT_EQ(key[k + 58 - 2], 212); // byte 58: weight
    EXPECT_EQ(r.texts[text::kCarried7].bytes(), "NONE");

    // Fighting 0 is stored as 7, which is still level 0 on screen.
    EXPECT_EQ(l.File(SetFile::Attribute)[League::At(r, text::kAttributePointer, 21) - 1], 7);
    EXPECT_EQ(r.fields[field::kFighting], 7);
    // Displays the saved row to confirm that the changed stored value does not alter what the user
    // sees.
    PlayerPanels panels;
    DisplayState state;
    state.currentRow = 2;
    ShowPlayer(l.team, state, panels, l.dialogs);
    EXPECT_EQ(panels["Label36"].caption, "0");

    // Plus/minus -3 of last season: bytes 17 and 18 of the career record.
    EXPECT_EQ(Slice(l.File(SetFile::Career), League::At(r, text::kCareerPointer, 17), 2),
              (std::vector<std::uint8_t>{0xFD, 0xFF}));
    // Loading again proves that the sign survives the round trip and that the emptied line stays
    // empty.
    l.Load(kBoston);
    EXPECT_EQ(l.Row(2).fields[62], -3);
    EXPECT_EQ(l.team.squad[20], 0);
}

TEST(SaveTeam, ValuesThatDoNotFitAreHeldAndReported) {
    League l;
    PlayerRow& r = l.Row(3);
    r.texts[text::kFirstName] = "Al"_set;
    // Two letters more than the field can hold. The save goes through with the name cut to 17
    // letters, a to q, which fill the field with no room for a closing zero.
    r.texts[text::kLastName] = "Abcdefghijklmnopqrs"_set; // 19
    r.fields[field::kWeight] = 280;
    r.fields[12] = 300;                        // Shot Power
    // Counts are stored in two unsigned bytes, so 70000 is held at 65535. Simply dropping the high
    // bits would have stored 4464.
    r.fields[field::kFirstCareer + 1] = 70000; // last season's goals
    // Plus/minus has a tighter limit than its two bytes would allow: 2988 is brought down to 200.
    r.fields[62] = 2988;                       // last season's plus/minus
    r.fields[38] = -70;                        // this season's playoff games
    ASSERT_TRUE(l.Save().written);
    const std::uint64_t k = League::At(r, text::kKeyPointer, 1);
    const Bytes key = l.File(SetFile::Key);
    EXPECT_EQ(key[k + 58 - 2], 255); // byte 58: weight
    EXPECT_EQ(key[k + 36 - 2], 'q'); // byte 36: the 17th letter ends the field
    EXPECT_EQ(Slice(l.File(SetFile::Career), League::At(r, text::kCareerPointer, 3), 2),
              (std::vector<std::uint8_t>{0xFF, 0xFF}));
    EXPECT_EQ(r.fields[field::kWeight], 255);
    ASSERT_EQ(l.dialogs.Records().size(), 1u);
    // One message collects all six changes in the order of the fields, not of the edits above: the
    // playoff games in field 38 come before the goals in field 55. The player is named as he was
    // saved, with the cut last name.
    EXPECT_EQ(l.dialogs.Records()[0],
              MessageRecord("Some values did not fit the database and were changed:\r\n"
                            "Al Abcdefghijklmnopq: the last name was cut to 17 characters.\r\n"
                            "Al Abcdefghijklmnopq: Weight 280 was saved as 255.\r\n"
                            "Al Abcdefghijklmnopq: Shot Power 300 was saved as 255.\r\n"
                            "Al Abcdefghijklmnopq (Current Season Playoff Stats): Games played "
                            "-70 was saved as 0.\r\n"
                            "Al Abcdefghijklmnopq (95-96 Season Stats): Goals 70000 was saved "
                            "as 65535.\r\n"
                            "Al Abcdefghijklmnopq (95-96 Season Stats): Plus/minus 2988 was "
                            "saved as 200.",
                            "Values changed", MessageStyle::OkQuestion));
}

TEST(FieldLabel, NamesFieldsAsTheWindowShowsThem) {
    // The goalie flag matters because the two kinds of record share field numbers: 12 is Shot
    // Power for a skater and Stick Right for a goalie. The view is the heading of the statistics
    // page that shows the field, and is empty for attributes and for values without a page.
    // Plus/minus comes back every nine fields within a season, at 37 and 46, then at 62 and 71.
    const struct {
        int field;
        bool goalie;
        const char* label;
        const char* view;
    } cases[] = {
        {5, false, "Weight", ""},
        {12, false, "Shot Power", ""},
        {12, true, "Stick Right", ""},
        {24, true, "Puckcontrol", ""},
        {13, true, "Attribute byte 6", ""}, // a goalie's record has no checking
        {28, false, "Fighting", ""},
        {37, false, "Plus/minus", "Current Season Stats"},
        {46, false, "Plus/minus", "Current Season Playoff Stats"},
        {48, true, "Goals-against average", "Current Season Playoff Stats"},
        {47, false, "Unused season value 19", ""},
        {51, false, "Unshown season value 1", ""},
        {54, true, "Games played", "95-96 Season Stats"},
        {64, true, "Save percentage", "95-96 Season Stats"},
        {71, false, "Plus/minus", "95-96 Season Playoff Stats"},
        {72, false, "Unused career value 19", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FieldLabel(c.field, c.goalie), c.label) << c.field << " " << c.goalie;
        EXPECT_EQ(StatisticsViewOf(c.field, c.goalie), c.view) << c.field << " " << c.goalie;
    }
}

TEST(SaveTeam, RefusesALayoutThatWouldOverrunTheNextRecord) {
    League l;
    PlayerRow& r = l.Row(4);
    ASSERT_FALSE(r.IsGoalie());
    // A spare key record whose season record starts right after this skater's 47 bytes.
    const std::uint32_t season = Pointer::FromText(r.texts[text::kSeasonPointer].bytes())->Offset();
    const Pointer next = *Pointer::FromOffset(season + 47);
    ASSERT_TRUE(l.set->Write(SetFile::Key, l.team.keyFreePointer + 45, next.bytes).ok());
    // A goalie's season record takes 54 bytes. Written at the same place it would run 7 bytes into
    // the record that now follows, so the save has to refuse.
    r.fields[field::kPosition] = 'G';
    // Taken after the spare record was planted, so the comparison covers what the save itself
    // does.
    const auto before = l.All();
    EXPECT_FALSE(l.Save().written);
    EXPECT_EQ(l.All(), before);
    ASSERT_EQ(l.dialogs.Records().size(), 1u);
    EXPECT_EQ(l.dialogs.Records()[0].title, "Team not saved");
    EXPECT_NE(l.dialogs.Records()[0].text.find("needs 54 bytes in the season file as a goalie, "
                                               "but his record there has room for 47"),
              std::string::npos);
    EXPECT_EQ(l.Row(4).fields[field::kPosition], 'G'); // the edit stays in memory
}

TEST(SaveTeam, ARefusalNamesThePlayerInTheScreensText) {
    struct Case {
        void (*spoil)(PlayerRow&);
        const char* says;
    };
    // Both cases damage data that the save needs for finding or writing records. The check has to
    // come before the first write, because the files must stay unchanged.
    const Case cases[] = {
        {[](PlayerRow& r) { r.texts[text::kCareerPointer].clear(); },
         "has no complete set of record pointers."},
        {[](PlayerRow& r) { r.texts[text::kCarried6] = "AB"_set; },
         "carries a key field that is not 4 bytes long."},
    };
    for (const Case& c : cases) {
        League l;
        PlayerRow& r = l.Row(3);
        r.texts[text::kFirstName] = SetText::FromBytes("J\xF6rg\xE5");
        r.texts[text::kLastName] = SetText::FromBytes("\xD8sterg\xE4rd");
        c.spoil(r);
        const auto before = l.All();
        EXPECT_FALSE(l.Save().written);
        EXPECT_EQ(l.All(), before);
        ASSERT_EQ(l.dialogs.Records().size(), 1u);
        EXPECT_EQ(l.dialogs.Records()[0],
                  MessageRecord("J\u00F6rg\u00E5 \u00D8sterg\u00E4rd " + std::string(c.says) +
                                    " Nothing was saved.",
                                "Team not saved", MessageStyle::OkStop));
    }
}

TEST(SaveTeam, SaysWhatToSelectAgain) {
    League l;
    const std::tuple<SaveSelection, int> cases[] = {
        {{3, 2, false}, 3}, {{3, 2, true}, 30}, {{0, 0, false}, 0}, {{5, 60, true}, 0}};
    for (const auto& [selection, row] : cases) {
        const SaveResult r = l.Save(kBoston, selection);
        EXPECT_TRUE(r.written);
        EXPECT_EQ(r.currentRow, row);
        EXPECT_EQ(r.reselect.squadLine, selection.squadLine);
        EXPECT_EQ(r.reselect.farmActive, selection.farmActive);
    }
}

// Lines 1..25 hold, in this order, rows of these positions; 'E' is an empty line and 'e'
// a centre without a first name.
LoadedTeam Mixed(std::string_view positions) {
    LoadedTeam t;
    // The string must have at least 25 characters, one for each skater line.
    for (int line = 1; line <= 25; ++line) {
        const char p = positions[static_cast<std::size_t>(line - 1)];
        if (p == 'E') {
            continue;
        }
        // Row number and line number start out equal, so after a sort the value in a line tells
        // directly where its player came from.
        t.squad[line] = line;
        t.table[line].fields[field::kPosition] = p == 'e' ? 'C' : p;
        t.table[line].texts[text::kFirstName] =
            SetText::FromBytes(p == 'e' ? "" : "P" + std::to_string(line));
    }
    return t;
}

TEST(SortByPosition, GroupsSkaterLinesAndTranslatesTheLinesBlock) {
    //                  1234567890123456789012345
    LoadedTeam t = Mixed("DLCEREDLCRDEDCLRDEeDRLCDE");
    LinesBlock lines{};
    // A byte names a squad line counted from 0. Going round at 30 makes several bytes name the
    // same line and brings in the goalie lines as well.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i] = static_cast<std::uint8_t>(i % 30); // 25..29 name nobody who moves
    }
    SortSquadByPosition(t, lines);
    const int expected[25] = {3, 9,  14, 23, 2,  8,  15, 22, 5,  10, 16, 21, 1,
                              7, 11, 13, 17, 20, 24, 4,  6,  12, 18, 19, 25};
    for (int line = 1; line <= 25; ++line) {
        const int row = expected[line - 1];
        const bool empty = row == 4 || row == 6 || row == 12 || row == 18 || row == 25;
        EXPECT_EQ(t.squad[line], empty ? 0 : row) << "line " << line;
    }
    EXPECT_EQ(t.table[19].fields[field::kPosition], 0); // the nameless centre
    // Byte i named line i + 1; row 3 (a centre) is now line 1, row 1 (a defenceman) line 13.
    EXPECT_EQ(lines[2], 0);
    EXPECT_EQ(lines[0], 12);
    EXPECT_EQ(lines[32], 0);  // 32 % 30 = 2: also row 3
    EXPECT_EQ(lines[26], 26); // goalie line 27 is not touched
    EXPECT_EQ(lines[3], 3);   // row 4 was empty and stays nobody
}

TEST(SortByPosition, KeepsAGoalieOnASkaterLine) {
    LoadedTeam t = Mixed("GDCLRDDDDDDDDDDDDDDDDDDDD");
    LinesBlock lines{};
    SortSquadByPosition(t, lines);
    EXPECT_EQ(t.squad[1], 3);
    EXPECT_EQ(t.squad[25], 1); // after the defencemen
}

TEST(SortByPosition, WritesTheBlockTwiceAndSavesTheNewOrder) {
    League l;
    // Saved and loaded once before sorting, so that files and memory agree and the sort is the
    // next thing to change them.
    l.Row(1).fields[field::kPosition] = 'D'; // was first; now sorts after the other skaters
    ASSERT_TRUE(l.Save().written);
    l.Load(kBoston);
    // Loading numbers the rows by squad line again, so a row number does not identify a player
    // across a sort. His key pointer stays the same and is used to find him.
    const Pointer first = *Pointer::FromText(l.Row(1).texts[text::kKeyPointer].bytes());
    const SortResult r = SortByPosition(*l.set, kBoston, l.team, {}, l.dialogs);
    ASSERT_TRUE(r.saved);
    EXPECT_TRUE(r.reselectTeam);
    const Bytes team = l.File(SetFile::Team);
    // The 62-byte lines block is stored twice in a row, at 212 and at 212 + 62 = 274, and the
    // copies must agree. It starts right behind the squad pointers, since 100 + 28 * 4 = 212.
    EXPECT_EQ(Slice(team, 795 * kBoston + 212, 62), Slice(team, 795 * kBoston + 274, 62));
    EXPECT_NE(Slice(team, 795 * kBoston + 100, 4),
              std::vector<std::uint8_t>(first.bytes.begin(), first.bytes.end()));
    l.Load(kBoston);
    int found = 0;
    // Looks for the player by pointer on the skater lines. If he is not there, found stays 0 and
    // the check below fails.
    for (int line = 1; line <= 25; ++line) {
        if (l.Row(line).texts[text::kKeyPointer].bytes() == first.AsText()) {
            found = line;
        }
    }
    EXPECT_GT(found, 1);
    EXPECT_EQ(l.Row(found).fields[field::kPosition], 'D');
}

TEST(SortByPosition, ShortSquadWritesNothing) {
    League l;
    // Leaves at most 17 skaters, so the save that is part of sorting is refused.
    for (int line = 1; line <= 8; ++line) {
        l.team.squad[line] = 0;
    }
    const auto before = l.All();
    // The refusal must stop the lines block from being written too. A block translated to a new
    // order beside the old squad list would name the wrong players.
    const SortResult r = SortByPosition(*l.set, kBoston, l.team, {}, l.dialogs);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(l.All(), before);
    ASSERT_EQ(l.dialogs.Records().size(), 1u);
    EXPECT_EQ(l.dialogs.Records()[0].title, "Too few skaters");
}

} // namespace
} // namespace rinkwright
