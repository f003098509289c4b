// The player panels of the main window, driven by events as the views send them: what a
// picked player looks like in the controls, and what an edit and "&Save team" put into the
// files. Positions in the files are worked out here from the raw bytes.

#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/testing/program_fixture.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace rinkwright::ui {
namespace {

namespace fs = std::filesystem;
using testing::MessageRecord;

using FileBytes = std::vector<std::uint8_t>;

// A file that cannot be opened reads as an empty vector, so a wrong path shows up as an
// out-of-range throw in At or as a difference between two reads, not as an error here.
FileBytes Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncation matters because a shorter image would otherwise keep the tail of the old file. The
// stream is a temporary that closes at the end of the statement, so a Read or an Open right after
// it sees the new bytes.
void Write(const fs::path& path, const FileBytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// 1-based positions, as the file layouts count them.
std::uint8_t At(const FileBytes& file, std::uint64_t position) {
    // Position 0 wraps to the largest index and throws, like a position past the end, so a wrong
    // calculation cannot quietly compare some other byte.
    return file.at(position - 1);
}

// The 24-bit offset of the 4-byte pointer at `position`.
std::uint64_t PointerAt(const FileBytes& file, std::uint64_t position) {
    // Low byte first, and the fourth byte is left out of the sum: 34 12 01 in hex gives 52 + 4608
    // + 65536 = 70196.
    return At(file, position) + 256u * At(file, position + 1) + 65536u * At(file, position + 2);
}

std::uint64_t SquadPointerPosition(int team, int line) {
    return 795u * static_cast<std::uint64_t>(team) + 100 +
           4u * static_cast<std::uint64_t>(line - 1);
}

// Follows directly on the squad pointers: 28 pointers of 4 bytes from position 100 end at 211.
std::uint64_t LinesBlockPosition(int team) {
    return 795u * static_cast<std::uint64_t>(team) + 212;
}

// Returns 1-based positions, ready to compare with those from KeyByte and AttributeByte. Where one
// file is longer, each extra byte counts as a difference, so a save that grows or shortens a file
// is noticed too.
std::vector<std::uint64_t> Differences(const FileBytes& before, const FileBytes& after) {
    std::vector<std::uint64_t> positions;
    for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
        if (i >= before.size() || i >= after.size() || before[i] != after[i]) {
            positions.push_back(i + 1);
        }
    }
    return positions;
}

// Gives each test a league of its own in a temporary folder. SetUp only writes the files and
// starts nothing, so a test can still damage or rearrange them before it calls Open.
class MainMenuEditing : public ::testing::Test {
protected:
    void SetUp() override { keyFile = testing::WriteLeague(dir.Path(), std::nullopt); }
    // Opens the set; tests that need a differently built team change the files first.
    void Open() {
        // The old program is gone before the new one starts on the same files, and whatever it
        // recorded is cleared, which the count of one dialog below depends on.
        program.reset();
        world.dialogs.ClearRecords();
        program = testing::StartEditing(world, keyFile);
        main = program->MainMenu();
        // A fatal assertion in a helper leaves only the helper, so the test body would go on with
        // `main` null.
        ASSERT_NE(main, nullptr);
        // Only the open dialog has been shown.
        ASSERT_EQ(world.dialogs.Records().size(), 1u);
        world.dialogs.ClearRecords();
    }
    void Do(const Event& event) { program->Windows().Dispatch(MAINMENU_NAME, event); }
    fs::path File(const char* suffix) const { return dir.Path() / (std::string("DEMO1") + suffix); }
    std::string Caption(const char* control) const { return main->Ctl(control).caption; }

    // Where byte `byte` of the key record of `team`'s squad line `line` lies in key.db.
    std::uint64_t KeyByte(int team, int line, std::uint64_t byte) const {
        // The pointer is a 0-based offset and `byte` counts from 1, so the sum is a 1-based
        // position for At: a pointer of 1000 and byte 37 give 1037. With `byte` 0 the result is
        // the plain offset of the record.
        return PointerAt(Read(File("tem.db")), SquadPointerPosition(team, line)) + byte;
    }
    // Where byte `byte` of that player's attribute record lies in att.db.
    std::uint64_t AttributeByte(int team, int line, std::uint64_t byte) const {
        const FileBytes key = Read(File("key.db"));
        // Two hops: the team file points to the key record, and the pointer at byte 37 of that
        // record leads to the attribute record. Both files are read again on every call, so the
        // answer follows the latest save.
        return PointerAt(key, KeyByte(team, line, 37)) + byte;
    }

    // Reads the team from the files apart from the window's own table, so that the two can be
    // compared. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    LoadedTeam Loaded(int team) const {
        LoadedTeam loaded;
        EXPECT_TRUE(LoadTeam(*main->Set().Files(), team, loaded).ok());
        return loaded;
    }

    testing::TempDirectory dir;
    testing::ScriptedWorld world;
    fs::path keyFile;
    // Declared after the folder and the world so that it is destroyed before them. `main` points
    // to a window of this program and is stale after a reset until Open sets it again.
    std::unique_ptr<testing::EditingProgram> program;
    MAINMENU* main = nullptr;
};

// The cells a goalie has no use for. They must vanish when one is picked and come back with the
// next skater.
constexpr const char* SkaterOnlyCells[] = {"Label27", "Label28", "Label29", "Label30", "Label31",
                                           "Label32", "Label35", "Label36", "Label37", "Label38",
                                           "Spin12",  "Spin13",  "Spin14",  "Spin16",  "Spin17"};

TEST_F(MainMenuEditing, PickedSkaterAndGoalieFillTheWindowsControls) {
    Open();
    const LoadedTeam team = Loaded(0);
    const PlayerRow& skater = team.table[team.squad[3]];
    const PlayerRow& goalie = team.table[team.squad[26]];
    ASSERT_FALSE(skater.IsGoalie());
    ASSERT_TRUE(goalie.IsGoalie());

    Do(ClickOn("List1", 2));
    EXPECT_EQ(Caption("Label47"), skater.texts[1].bytes());
    EXPECT_EQ(Caption("Label48"), skater.texts[2].bytes());
    EXPECT_EQ(main->Ctl("Text5").text, std::to_string(skater.fields[2]));
    // Ratings are stored in steps of five above 25, so a stored 9 shows as 70.
    EXPECT_EQ(Caption("Label6"), std::to_string(25 + 5 * skater.fields[9]));
    EXPECT_EQ(Caption("Label22"), std::to_string(25 + 5 * skater.fields[17])); // passing
    EXPECT_EQ(Caption("Label10"), std::to_string(skater.fields[5]));
    // Height is stored in inches: 73 shows as "6-1".
    const int inches = skater.fields[4];
    EXPECT_EQ(Caption("Label20"), std::to_string(inches / 12) + "-" + std::to_string(inches % 12));
    // The code for the hand runs opposite ways: 1 is right for a skater, but for a goalie, further
    // down, 0 is right.
    EXPECT_EQ(Caption("Label4"), skater.fields[8] == 1 ? "Right" : "Left");
    EXPECT_EQ(Caption("Label45"), "Available");
    EXPECT_EQ(Caption("Frame3D4"), "Current Season Stats"); // ten games played
    EXPECT_EQ(Caption("Label40"), "GP   G   A   P  PP SH  PM   S +/-");
    EXPECT_EQ(Caption("Label3"), "Shoots:");
    for (const char* cell : SkaterOnlyCells) {
        EXPECT_TRUE(main->Ctl(cell).visible) << cell;
    }

    Do(ClickOn("List1", 25));
    EXPECT_EQ(Caption("Label48"), goalie.texts[2].bytes());
    EXPECT_EQ(Caption("Label39"), "G");
    EXPECT_EQ(Caption("Label3"), "Catches:");
    EXPECT_EQ(Caption("Label5"), "Glove Left:");
    EXPECT_EQ(Caption("Label15"), "Speed:");
    EXPECT_EQ(Caption("Label21"), "Puckcontrol:");
    // The same label shows field 17 for a skater and field 24 for a goalie, so both its caption
    // and its source have to change with the player.
    EXPECT_EQ(Caption("Label22"), std::to_string(25 + 5 * goalie.fields[24])); // puck control
    EXPECT_EQ(Caption("Label4"), goalie.fields[8] == 0 ? "Right" : "Left");
    EXPECT_EQ(Caption("Label40"), "GP  W  L  T SO EN  MIN  GA  GAA   SA    S%");
    for (const char* cell : SkaterOnlyCells) {
        EXPECT_FALSE(main->Ctl(cell).visible) << cell;
    }
    // The panels themselves stay as the mode left them.
    for (const char* frame : {"Frame3D2", "Frame3D3", "Frame3D4"}) {
        EXPECT_TRUE(main->Ctl(frame).visible) << frame;
    }

    // Going back to a skater proves that the goalie's captions and hidden cells are undone, not
    // merely set once.
    Do(ClickOn("List1", 0));
    EXPECT_EQ(Caption("Label3"), "Shoots:");
    EXPECT_EQ(Caption("Label27"), "Aggression:");
    EXPECT_TRUE(main->Ctl("Spin16").visible);
    EXPECT_TRUE(world.dialogs.Records().empty());
}

TEST_F(MainMenuEditing, EmptySquadLineShowsTheScratchRowWithItsLinesPosition) {
    FileBytes teams = Read(File("tem.db"));
    for (int line : {24, 28}) {
        for (std::size_t i = 0; i < 4; ++i) {
            // Four FF bytes make the pointer an empty one. The position is 1-based, hence the - 1
            // for the vector index.
            teams.at(SquadPointerPosition(0, line) - 1 + i) = 0xFF;
        }
    }
    Write(File("tem.db"), teams);
    // The scratch row keeps the position it is given, so each case starts afresh.
    struct Case {
        int line;
        const char* position;
        const char* handCaption;
    };
    for (const Case c : {Case{24, "C", "Shoots:"}, Case{28, "G", "Catches:"}}) {
        SCOPED_TRACE(c.line);
        Open();
        Do(ClickOn("List1", c.line - 1));
        // Row 0 is the scratch row that stands in for every empty line.
        EXPECT_EQ(main->State().CurrentRow, 0);
        EXPECT_EQ(Caption("Label47"), "");
        EXPECT_EQ(Caption("Label39"), c.position);
        EXPECT_EQ(Caption("Label3"), c.handCaption);
        EXPECT_EQ(Caption("Label20"), "6-1");
        EXPECT_EQ(Caption("Label10"), "200");
    }
}

// One edit through its control, then "&Save team": the label shows the new value and the
// one byte of the player's record holds it, nothing else in that file changes.
TEST_F(MainMenuEditing, SpinEditsReachTheirByteWhenTheTeamIsSaved) {
    // `next` maps the stored byte to the one expected after the click, and `shown` maps a stored
    // byte to the label's text, so the file and the label are checked from one value.
    struct Case {
        const char* spin;
        bool up;
        const char* label;
        const char* file;   // suffix of the file the field lives in
        bool attribute;     // attribute record (else the key record)
        std::uint64_t byte; // of the record
        std::function<int(int)> next;
        std::function<std::string(int)> shown;
    };
    const auto rating = [](int v) { return std::to_string(25 + 5 * v); };
    // The cases cover wrapping too: the first rating goes from 15 to 0 and the second, counting
    // down, from 0 to 15. For Spin16 the values 7 to 13 show the same texts as 0 to 6, so 13 steps
    // back to 7 and its label from 120 to 0.
    const Case cases[] = {
        {"Spin1", true, "Label6", "att.db", true, 2, [](int v) { return (v + 1) % 16; }, rating},
        {"Spin7", false, "Label18", "att.db", true, 8, [](int v) { return v == 0 ? 15 : v - 1; },
         rating},
        {"Spin3", true, "Label10", "key.db", false, 58, [](int v) { return v + 1; },
         [](int v) { return std::to_string(v); }},
        {"Spin8", false, "Label20", "key.db", false, 57, [](int v) { return v - 1; },
         [](int v) { return std::to_string(v / 12) + "-" + std::to_string(v % 12); }},
        {"Spin16", true, "Label36", "att.db", true, 21, [](int v) { return v == 13 ? 7 : v + 1; },
         [](int v) { return std::to_string(20 * (v < 7 ? v : v - 7)); }},
    };
    Open();
    const int line = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spin);
        const std::uint64_t position =
            c.attribute ? AttributeByte(0, line, c.byte) : KeyByte(0, line, c.byte);
        // All cases run in one program and each save builds on the one before, so the comparison
        // starts from the file as it is now.
        const FileBytes before = Read(File(c.file));
        const int next = c.next(At(before, position));

        Do(ClickOn("List1", line - 1));
        Do(c.up ? SpinUp(c.spin) : SpinDown(c.spin));
        EXPECT_EQ(Caption(c.label), c.shown(next));
        Do(MenuCommand("Save_A"));
        EXPECT_TRUE(world.dialogs.Records().empty());

        const FileBytes after = Read(File(c.file));
        // Exactly one changed position also proves that the rest of the record and all other
        // players in this file were written back unaltered.
        EXPECT_EQ(Differences(before, after), std::vector<std::uint64_t>{position});
        EXPECT_EQ(At(after, position), next);
        // The save selects the line again and shows the player as saved.
        EXPECT_EQ(main->Ctl("List1").listIndex, line - 1);
        EXPECT_EQ(Caption(c.label), c.shown(next));
    }
}

TEST_F(MainMenuEditing, NumberBoxAndNamePromptsChangeTheKeyRecordAndTheList) {
    Open();
    const int line = 5;
    Do(ClickOn("List1", line - 1));
    Do(TextChanged("Text5", "123"));
    Do(EnterIn("Text5"));
    // The box keeps two digits, so the third one typed is dropped.
    EXPECT_EQ(main->Ctl("Text5").text, "12");
    // The number spin counts from the box.
    Do(SpinUp("Spin18"));
    EXPECT_EQ(main->Ctl("Text5").text, "13");

    // Both answers are queued before the click, because that one click asks for the first name and
    // then the last name.
    world.dialogs.QueueLine("Jo");
    world.dialogs.QueueLine("Doe");
    Do(ClickOn("Label48"));
    EXPECT_EQ(Caption("Label47"), "Jo");
    EXPECT_EQ(main->Ctl("List1").items[line - 1], "Jo Doe");
    EXPECT_EQ(main->Ctl("List1").listIndex, line - 1);
    Do(MenuCommand("Save_A"));

    const FileBytes key = Read(File("key.db"));
    // With byte 0 this is the record's 0-based offset, so adding n to it gives the 1-based
    // position of byte n for At.
    const std::uint64_t record = KeyByte(0, line, 0);
    EXPECT_EQ(At(key, record + 2), 13);
    // Bytes 4 to 36 of the record, as iterators count from 0: 16 for the first name and 17 for the
    // last.
    const std::vector<std::uint8_t> names(key.begin() + static_cast<std::ptrdiff_t>(record + 3),
                                          key.begin() + static_cast<std::ptrdiff_t>(record + 36));
    // Starting from zeros checks that the shorter new names leave no letters of the old ones
    // behind.
    std::vector<std::uint8_t> expected(33, 0);
    expected[0] = 'J';
    expected[1] = 'o';
    expected[16] = 'D';
    expected[17] = 'o';
    expected[18] = 'e';
    EXPECT_EQ(names, expected);
    EXPECT_EQ(world.dialogs.Records(),
              (std::vector{testing::PromptRecord("Input the players first name(s):", "", ""),
                           testing::PromptRecord("Input the players last name(s):", "", "")}));
}

TEST_F(MainMenuEditing, NumberBoxTakesOnlyDigits) {
    Open();
    Do(ClickOn("List1", 2));
    // The literal with E9 is split in two because a hex escape takes in every hex digit that
    // follows, and the 7 would become part of it.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"4a", "4"},
                 {"\xE9"
                  "7",
                  "7"},
                 {"-3", "3"},
                 {" 1 2", "12"},
                 {"x", ""}};
    for (const auto& c : cases) {
        Do(TextChanged("Text5", c.typed));
        EXPECT_EQ(main->Ctl("Text5").text, c.kept) << c.typed;
    }
    // The filtering happens while typing, and Enter then puts the number into the player's row:
    // "9?1" is stored as 91.
    Do(TextChanged("Text5", "9?1"));
    Do(EnterIn("Text5"));
    EXPECT_EQ(main->Team().table[main->State().CurrentRow].fields[2], 91);
}

TEST_F(MainMenuEditing, StatisticsPanelClicksCycleItsFourViews) {
    Open();
    Do(ClickOn("List1", 0));
    const char* captions[] = {"Current Season Playoff Stats", "95-96 Season Stats",
                              "95-96 Season Playoff Stats", "Current Season Stats"};
    // The frame and both labels inside it react to a click, so each is used as a source. The
    // fourth click brings back the view the panel started with.
    const char* sources[] = {"Frame3D4", "Label40", "Label41", "Frame3D4"};
    for (int i = 0; i < 4; ++i) {
        Do(ClickOn(sources[i]));
        EXPECT_EQ(Caption("Frame3D4"), captions[i]) << i;
    }
    EXPECT_EQ(main->State().StatsView, 3);
}

TEST_F(MainMenuEditing, SaveKeepsTheFarmEntryShown) {
    Open();
    Do(ClickOn("Combo3", 1));
    const std::string speed = Caption("Label6");
    Do(SpinUp("Spin1"));
    Do(MenuCommand("Save_A"));
    EXPECT_EQ(main->Ctl("Combo3").listIndex, 1);
    EXPECT_EQ(main->State().ActiveList, OwnList::Farm);
    // Farm rows follow the 28 squad rows: entry 0 is row 29, so entry 1 is row 30.
    EXPECT_EQ(main->State().CurrentRow, 30);
    EXPECT_NE(Caption("Label6"), speed);
    // The left side is read back from disk, so this shows that the farm player's edit was really
    // saved.
    EXPECT_EQ(Loaded(0).table[30].fields[9], main->Team().table[30].fields[9]);
}

TEST_F(MainMenuEditing, ShortSquadIsRefusedWithItsMessageAndNoFileChanges) {
    struct Case {
        std::vector<int> emptiedLines;
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {{18, 19, 20, 21, 22, 23, 24, 25},
         "You can't have less than 18 skaters in your squad",
         "Too few skaters"},
        {{27, 28}, "You can't have less than 2 goalies in your squad", "Too few goalies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        FileBytes teams = Read(File("tem.db"));
        for (int line : c.emptiedLines) {
            for (std::size_t i = 0; i < 4; ++i) {
                teams.at(SquadPointerPosition(0, line) - 1 + i) = 0xFF;
            }
        }
        Write(File("tem.db"), teams);
        Open();
        // Taken after Open, so that only what the refused save does can make a difference.
        std::vector<FileBytes> before;
        for (const char* f : {"tem.db", "key.db", "att.db", "car.db", "sea.db", "pnt.db"}) {
            before.push_back(Read(File(f)));
        }
        Do(ClickOn("List1", 0));
        Do(SpinUp("Spin1")); // an edit that a save would have written
        Do(MenuCommand("Save_A"));
        EXPECT_EQ(world.dialogs.Records(),
                  std::vector{MessageRecord(c.text, c.title, MessageStyle::OkStop)});
        std::size_t i = 0;
        for (const char* f : {"tem.db", "key.db", "att.db", "car.db", "sea.db", "pnt.db"}) {
            EXPECT_EQ(Read(File(f)), before[i++]) << f;
        }
        // The program is closed before the league is written anew, and the next case then starts
        // from a full squad.
        program.reset();
        keyFile = testing::WriteLeague(dir.Path(), std::nullopt);
    }
}

// A centre and a defenceman swapped in the files: the sort puts both back, translates the
// lines block (which names players by line - 1) and writes it twice.
TEST_F(MainMenuEditing, SortByPositionPutsSwappedPlayersBackAndReloads) {
    const int team = 2;
    const int centre = 6;
    const int defenceman = 18;
    FileBytes teams = Read(File("tem.db"));
    // Kept before the swap: the 112 bytes of all 28 pointers, which the sort has to restore
    // exactly.
    const std::vector<std::uint8_t> original(
        teams.begin() + static_cast<std::ptrdiff_t>(SquadPointerPosition(team, 1) - 1),
        teams.begin() + static_cast<std::ptrdiff_t>(SquadPointerPosition(team, 28) + 3));
    // Only the pointers change places. The lines block keeps its numbers, so after the swap 5
    // stands for the defenceman and 17 for the centre.
    const auto swapLines = [&](FileBytes& bytes) {
        for (std::size_t i = 0; i < 4; ++i) {
            std::swap(bytes.at(SquadPointerPosition(team, centre) - 1 + i),
                      bytes.at(SquadPointerPosition(team, defenceman) - 1 + i));
        }
    };
    swapLines(teams);
    std::vector<std::uint8_t> block(
        teams.begin() + static_cast<std::ptrdiff_t>(LinesBlockPosition(team) - 1),
        teams.begin() + static_cast<std::ptrdiff_t>(LinesBlockPosition(team) - 1 + 62));
    Write(File("tem.db"), teams);
    Open();
    Do(ClickOn("Combo1", team));
    ASSERT_EQ(main->Ctl("Label39").caption, "C");
    const std::string centreName = main->Ctl("List1").items[defenceman - 1];
    Do(ClickOn("List1", centre - 1));
    ASSERT_EQ(Caption("Label39"), "D");

    Do(MenuCommand("Sort_by_position"));
    EXPECT_TRUE(world.dialogs.Records().empty());
    const FileBytes sorted = Read(File("tem.db"));
    EXPECT_EQ(std::vector<std::uint8_t>(
                  sorted.begin() + static_cast<std::ptrdiff_t>(SquadPointerPosition(team, 1) - 1),
                  sorted.begin() + static_cast<std::ptrdiff_t>(SquadPointerPosition(team, 28) + 3)),
              original);
    // The expected block follows the players: each 5 becomes 17 and each 17 becomes 5, while other
    // bytes stay.
    for (std::uint8_t& b : block) {
        b = b == centre - 1 ? defenceman - 1 : b == defenceman - 1 ? centre - 1 : b;
    }
    // The second copy starts right behind the 62 bytes of the first.
    for (std::uint64_t copy : {0u, 62u}) {
        const auto from =
            sorted.begin() + static_cast<std::ptrdiff_t>(LinesBlockPosition(team) - 1 + copy);
        EXPECT_EQ(std::vector<std::uint8_t>(from, from + 62), block) << copy;
    }
    // Reloaded and showing line 1 again.
    EXPECT_EQ(main->Ctl("Combo1").listIndex, team);
    EXPECT_EQ(main->Ctl("List1").listIndex, 0);
    EXPECT_EQ(main->Ctl("List1").items[centre - 1], centreName);
    EXPECT_EQ(main->State().CurrentRow, 1);
}

TEST_F(MainMenuEditing, TradeModeIgnoresTheEditors) {
    Open();
    Do(MenuCommand("Option_Trade"));
    // A copy, taken after the switch of mode because that switch loads the team again.
    const LoadedTeam before = main->Team();
    Do(SpinUp("Spin1"));
    Do(ClickOn("Label39"));
    Do(MenuCommand("Save_A")); // the File menu is hidden in trade mode
    EXPECT_EQ(main->Team().table[1], before.table[1]);
    EXPECT_TRUE(world.dialogs.Records().empty());
}

} // namespace
} // namespace rinkwright::ui
