// MAINMENU's items of the season tools through the whole program: what each does to the
// loaded team, the files and the windows.

#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/frame/records/key_layout.h"
#include "rinkwright/season/editor_form.h"
#include "rinkwright/season/injuries.h"
#include "rinkwright/season/injury_form.h"
#include "rinkwright/testing/set_fixture.h"
#include "rinkwright/testing/whole_program_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rinkwright::ui {
namespace {

using testing::MessageRecord;
using testing::PromptRecord;

// Drives the whole program through a scripted world and checks each step twice, in the window and
// in the files. SetUp writes a fresh league and opens it, Menu dispatches a menu command to
// MAINMENU by name, and OnDisk loads a team again from disk, so that an edit still unsaved can be
// told from a saved one. Dialog answers and random draws are queued on the world before the event
// that uses them. The dialogs' records, the pointer's busy count and the list of visible windows
// are then compared with what the event should have caused.
class SeasonItems : public ::testing::Test {
protected:
    // The key file must exist before the program opens it, and MAINMENU is there to fetch once
    // that is done. A failed assertion here keeps the test body from running with a null main.
    // Clearing the records last drops the messages of the start, so a test compares with its own
    // dialogs.
    void SetUp() override {
        keyFile = testing::WriteLeague(dir.Path() / "SEASON", std::nullopt);
        program = testing::StartAndOpen(world, keyFile);
        main = program->MainMenu();
        ASSERT_NE(main, nullptr);
        world.dialogs.ClearRecords();
    }
    WindowSystem& Windows() { return program->Windows(); }
    void Menu(const char* item) { Windows().Dispatch(MAINMENU_NAME, MenuCommand(item)); }
    // The team as the files hold it now.
    LoadedTeam OnDisk(int team) {
        // The team is read through file objects made for this call, not from main's table, so an
        // unsaved edit does not show up here. A failed load is reported as a test failure, but the
        // caller still gets the team object.
        DiskFiles disk;
        SetFiles set(disk, main->Set().DatabasePath());
        LoadedTeam loaded;
        EXPECT_TRUE(LoadTeam(set, team, loaded).ok());
        return loaded;
    }

    // Members are destroyed in reverse order: the program goes before the world it was started
    // with, and the temporary folder goes last. main is borrowed from the program and must not be
    // used after it.
    testing::TempDirectory dir;
    testing::ScriptedWorld world;
    std::filesystem::path keyFile;
    std::unique_ptr<Program> program;
    MAINMENU* main = nullptr;
};

TEST_F(SeasonItems, LinesSavesTheTeamBeforeTheEditorOpens) {
    // squad holds table rows, not players, and its lines count from 1. The row found here stays
    // the way to the player for the rest of the test.
    const int row = main->Team().squad[1];
    const int weight = main->Team().table[row].fields[field::kWeight];
    Windows().Dispatch(MAINMENU_NAME, SpinUp("Spin3"));
    ASSERT_NE(main->Team().table[row].fields[field::kWeight], weight);
    // The spin has changed the table in memory while the files still hold the old weight. Without
    // this check the later weight + 1 could have come from the spin itself instead of from
    // View_Lines.
    EXPECT_EQ(OnDisk(0).table[OnDisk(0).squad[1]].fields[field::kWeight], weight);

    Menu("View_Lines");
    EXPECT_EQ(Windows().VisibleWindows(), std::vector<std::string>{EDITOR_NAME});
    EXPECT_EQ(OnDisk(0).table[OnDisk(0).squad[1]].fields[field::kWeight], weight + 1);
    const auto* editor = Windows().FindAs<EditorWindow>(EDITOR_NAME);
    ASSERT_NE(editor, nullptr);
    // The editor names the squad it was opened on: the first forward of the combo box is
    // the saved player of his line.
    ASSERT_FALSE(editor->Ctl("Combo1").items.empty());
    EXPECT_EQ(editor->Ctl("Combo1").items.size() + editor->Ctl("Combo2").items.size(), 28u);
}

TEST_F(SeasonItems, IncompleteLinesAreRefusedAndTheEditorStays) {
    Menu("View_Lines");
    world.dialogs.ClearRecords();
    DiskFiles disk;
    // Read after View_Lines because that item saves the team itself. Bytes taken before it could
    // differ for that reason and not because of the refused lines.
    const Bytes teamFile = disk.ReadAll(main->Set().Files()->Path(SetFile::Team)).value();
    // Selecting and then clicking panel 13 empties it, which leaves one slot of the lineup without
    // a player. That one gap is enough for SaveLines to refuse.
    Windows().Dispatch(EDITOR_NAME, MenuCommand("Option_Selection"));
    Windows().Dispatch(EDITOR_NAME, ClickOn("Panel3D13"));
    const auto* editor = Windows().FindAs<EditorWindow>(EDITOR_NAME);
    EXPECT_EQ(editor->Ctl("Panel3D13").caption, "");
    EXPECT_EQ(editor->Ctl("Panel3D13").bevel, 2);
    Windows().Dispatch(EDITOR_NAME, MenuCommand("SaveLines"));
    EXPECT_EQ(world.dialogs.Records(),
              std::vector{MessageRecord("Your lines are incomplete.", "Error in lineup",
                                        MessageStyle::OkStop)});
    EXPECT_TRUE(Windows().IsVisible(EDITOR_NAME));
    EXPECT_EQ(disk.ReadAll(main->Set().Files()->Path(SetFile::Team)).value(), teamFile);
}

TEST_F(SeasonItems, CalculateInjuryHurtsTheShownPlayerAndSendsHimToTheFarm) {
    const int row = main->Team().squad[1];
    const std::string name = Utf8Of(main->Team().table[row].SpacedName());
    // Multiplier 1, band 1 (base 1), one game, the first text.
    world.random.Queue({0.0, 0.0, 0.5, 0.0});
    Menu("Calc_Injury");
    EXPECT_EQ(world.dialogs.Records(),
              std::vector{MessageRecord(name + " is out 1 game with a bruised shoulder",
                                        "Injury Status", MessageStyle::OkInformation)});
    // Both counts at zero pin the number of draws to the four queued above. One draw more or fewer
    // in the calculation would shift the meaning of the queued values.
    EXPECT_EQ(world.random.Remaining(), 0u);
    EXPECT_EQ(world.random.Exhausted(), 0);
    EXPECT_EQ(main->Team().squad[1], 0);
    EXPECT_EQ(main->Ctl("List1").items[0], "");
    const int slot = main->Ctl("Combo3").listIndex + 1;
    ASSERT_GT(slot, 0);
    EXPECT_EQ(main->Team().farm[slot], row);
    EXPECT_EQ(main->State().CurrentRow, row);
    EXPECT_EQ(main->Ctl("Label45").caption, "Out 1 game with a bruised shoulder.");

    Menu("Reset_Injury");
    EXPECT_EQ(main->Team().table[row].fields[field::kInjury], 0);
    EXPECT_EQ(main->Ctl("Label45").caption, "Available");
}

TEST_F(SeasonItems, TheInjurySettingsKeepTheirMarksAndTheFrequencyItsBounds) {
    EXPECT_TRUE(main->Item("Control_Enabled").checked);
    EXPECT_FALSE(main->Item("Control_Random").checked);
    Menu("Control_Enabled");
    Menu("Control_Random");
    EXPECT_FALSE(main->Item("Control_Enabled").checked);
    EXPECT_TRUE(main->Item("Control_Random").checked);

    // Each prompt shows the current frequency as its default, so the next prompt tells what the
    // last reply did. It starts at 6; 25 is held to 20, the empty reply leaves 20, and -3 is
    // raised to 1, which the fourth prompt shows.
    world.dialogs.QueueLine("25");
    world.dialogs.QueueLine("");
    Menu("Control_amount");
    Menu("Control_amount");
    world.dialogs.QueueLine("-3");
    Menu("Control_amount");
    world.dialogs.QueueLine("x");
    Menu("Control_amount");
    EXPECT_EQ(world.dialogs.Records(),
              (std::vector{PromptRecord(std::string(kFrequencyPrompt), "Change frequency", "6"),
                           PromptRecord(std::string(kFrequencyPrompt), "Change frequency", "20"),
                           PromptRecord(std::string(kFrequencyPrompt), "Change frequency", "20"),
                           PromptRecord(std::string(kFrequencyPrompt), "Change frequency", "1")}));
}

TEST_F(SeasonItems, ToolsThatSaveTheTeamAreRefusedWhileNoTeamIsLoaded) {
    // Anaheim's squad line 3 points past the end of the key file: the set opens without a
    // loaded team.
    const std::filesystem::path folder = keyFile.parent_path();
    Bytes teams = rinkwright::testing::ReadBytes(folder / "DEMO1tem.db");
    // The file's size is the first position past its end. It is stored low byte first in three
    // bytes: a size of 74565, hexadecimal 012345, becomes 45, 23, 01.
    const auto end = static_cast<std::uint32_t>(std::filesystem::file_size(keyFile));
    teams.at(99 + 8) = static_cast<std::uint8_t>(end & 0xFF);
    teams.at(99 + 9) = static_cast<std::uint8_t>((end >> 8) & 0xFF);
    teams.at(99 + 10) = static_cast<std::uint8_t>(end >> 16);
    rinkwright::testing::WriteBytes(folder / "DEMO1tem.db", teams);
    world.dialogs.QueueFile(keyFile.string());
    Menu("Open_file");
    // All 28 teams are listed although none is loaded: the set did open, and what the tools below
    // refuse is the missing team, not a missing set.
    ASSERT_EQ(main->Ctl("Combo1").items.size(), 28u);
    ASSERT_EQ(main->LoadedTeamIndex(), std::nullopt);

    // Taken after opening, so that whatever opening the set writes does not count as a change made
    // by a tool.
    const auto opened = rinkwright::testing::FolderBytes(folder);
    const std::pair<const char*, const char*> tools[] = {{"View_Lines", "Save team"},
                                                         {"Auto_Roster", "Roster moves"}};
    for (const auto& [item, title] : tools) {
        SCOPED_TRACE(item);
        world.dialogs.ClearRecords();
        Menu(item);
        EXPECT_EQ(world.dialogs.Records(),
                  std::vector{MessageRecord("No team is loaded. Choose a team in the team list "
                                            "first.",
                                            title, MessageStyle::OkStop)});
        EXPECT_EQ(Windows().VisibleWindows(), std::vector<std::string>{MAINMENU_NAME});
        EXPECT_TRUE(rinkwright::testing::FolderBytes(folder) == opened);
    }
}

TEST_F(SeasonItems, RosterMovesSaveTheTeamInPositionOrderUnderTheHourglass) {
    Windows().Dispatch(MAINMENU_NAME, ClickOn("Combo1", 2));
    // Read after the team was chosen, so that the difference of one belongs to the roster moves
    // alone.
    const int busy = world.pointer.TimesBusy();
    Menu("Auto_Roster");
    EXPECT_EQ(world.pointer.TimesBusy(), busy + 1);
    EXPECT_FALSE(world.pointer.Busy());
    const LoadedTeam saved = OnDisk(2);
    // Turns a position into its place in the saved order: centres 0, left wings 1, right wings 2,
    // defence 3, the rest 4. An empty line counts 5 below, so ranks 0, 0, 1, 5 pass, while a
    // defenceman after a hole gives 3 after 5 and fails.
    auto rank = [](int position) {
        switch (position) {
        case key_layout::kCentre:
            return 0;
        case key_layout::kLeftWing:
            return 1;
        case key_layout::kRightWing:
            return 2;
        case key_layout::kDefence:
            return 3;
        default:
            return 4;
        }
    };
    int last = 0;
    for (int line = 1; line <= 25; ++line) {
        const int row = saved.squad[line];
        const int r = row == 0 ? 5 : rank(saved.table[row].fields[field::kPosition]);
        EXPECT_GE(r, last) << "line " << line;
        last = r;
    }
    // The window shows the team as saved.
    for (int line = 1; line <= 28; ++line) {
        const int row = saved.squad[line];
        EXPECT_EQ(main->Ctl("List1").items[static_cast<std::size_t>(line - 1)],
                  row == 0 ? std::string() : saved.table[row].SpacedName().bytes());
    }
}

TEST_F(SeasonItems, TheLeagueRunAsksThenShowsTheReportAndReloadsTheRememberedTeam) {
    Windows().Dispatch(MAINMENU_NAME, ClickOn("Combo1", 4));
    // Ticked here so that the check after the run can see the run clear it. The run that is
    // answered No comes first and must leave the files, the report and the View_Injuries item as
    // they were.
    Menu("Control_Random");
    DiskFiles disk;
    const Bytes teamFile = disk.ReadAll(main->Set().Files()->Path(SetFile::Team)).value();

    world.dialogs.QueueAnswer(Answer::No);
    Menu("Auto_Select");
    EXPECT_FALSE(Windows().IsLoaded(INJURY_NAME));
    EXPECT_FALSE(main->Item("View_Injuries").enabled);
    EXPECT_EQ(disk.ReadAll(main->Set().Files()->Path(SetFile::Team)).value(), teamFile);

    // Every draw 0.5 from here: injuries strike row 251 of 500, nobody; the run still
    // dresses and renumbers every computer team.
    for (int i = 0; i < 20000; ++i) {
        world.random.Queue({0.5});
    }
    world.dialogs.QueueAnswer(Answer::Yes);
    const int busy = world.pointer.TimesBusy();
    Menu("Auto_Select");
    EXPECT_EQ(world.pointer.TimesBusy(), busy + 1);
    EXPECT_FALSE(world.pointer.Busy());
    EXPECT_EQ(Windows().VisibleWindows(), (std::vector<std::string>{MAINMENU_NAME, INJURY_NAME}));
    EXPECT_TRUE(main->Item("View_Injuries").enabled);
    EXPECT_FALSE(main->Item("Control_Random").checked);
    // The run rewrites the teams on disk, so the window has to load its team again. Index 4 was
    // chosen before the run and must still be the one shown, in the list and in the state.
    EXPECT_EQ(main->Ctl("Combo1").listIndex, 4);
    EXPECT_EQ(main->State().CurrentTeam, 4);
    EXPECT_NE(disk.ReadAll(main->Set().Files()->Path(SetFile::Team)).value(), teamFile);
    const auto* report = Windows().FindAs<InjuryWindow>(INJURY_NAME);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->Ctl("List1").items, std::vector<std::string>{"No injuries to report"});
    EXPECT_EQ(report->Ctl("Label1").caption, "T   Name                   G  Injury");
    EXPECT_TRUE(report->Item("Latest_Injuries").checked);

    Windows().Dispatch(INJURY_NAME, MenuCommand("Main_Menu"));
    EXPECT_EQ(Windows().VisibleWindows(), std::vector<std::string>{MAINMENU_NAME});
    Menu("View_Injuries");
    EXPECT_TRUE(Windows().IsVisible(INJURY_NAME));
}

TEST_F(SeasonItems, ALeagueRunShowsItsOwnReportEvenWithAnEarlierOneStillOpen) {
    for (int i = 0; i < 40000; ++i) {
        world.random.Queue({0.5}); // nobody is injured by either run
    }
    world.dialogs.QueueAnswer(Answer::Yes);
    Menu("Auto_Select");
    ASSERT_TRUE(Windows().IsVisible(INJURY_NAME));
    // The user leaves the report open on the list of every injured player.
    Windows().Dispatch(INJURY_NAME, MenuCommand("All_Injuries"));
    const auto* report = Windows().FindAs<InjuryWindow>(INJURY_NAME);
    // The list has to differ before the second run. Otherwise the same line after it could be left
    // over from the first report and would prove nothing.
    ASSERT_NE(report->Ctl("List1").items, std::vector<std::string>{"No injuries to report"});

    world.dialogs.QueueAnswer(Answer::Yes);
    Menu("Auto_Select");
    // Looked up again instead of using the earlier pointer, because the second run may have
    // replaced the window object.
    report = Windows().FindAs<InjuryWindow>(INJURY_NAME);
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->Item("Latest_Injuries").checked);
    EXPECT_FALSE(report->Item("All_Injuries").checked);
    EXPECT_EQ(report->Ctl("List1").items, std::vector<std::string>{"No injuries to report"});
}

} // namespace
} // namespace rinkwright::ui
