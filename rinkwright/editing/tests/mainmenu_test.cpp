/*
 * Checks the main window first as its design builds it, with no league loaded, and then with a
 * league open. The layout tests compare controls and menu items with tables of expected values.
 * The others start the program on a freshly written league, send it events as a user would cause
 * them, and compare lists, captions and visibility with what is read separately from the files.
 * Much of this concerns the two modes: switching reloads the team, swaps one set of controls and
 * menu items for another and picks a trading partner. List entries count from 0 and squad lines
 * from 1, so the two differ by one throughout.
 */
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/testing/program_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rinkwright::ui {
namespace {

// Unlike a bare layout test, each test here begins with the league open and team 0 shown. A fatal
// failure in SetUp skips the test body, so the tests can use `main` without checking it.
class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        keyFile = testing::WriteLeague(dir.Path(), std::nullopt);
        program = testing::StartEditing(world, keyFile);
        main = program->MainMenu();
        ASSERT_NE(main, nullptr);
    }
    void Do(const Event& event) { program->Windows().Dispatch(MAINMENU_NAME, event); }
    // Reads the names afresh from the team file, so the window's lists are compared with the disk
    // and not with themselves.
    std::vector<std::string> TeamNamesOnDisk() {
        // The set is named by folder and common stem, without the suffix that tells its files
        // apart.
        SetFiles set(world.files, (dir.Path() / "DEMO1").string());
        Result<Bytes> bytes = set.ReadAll(SetFile::Team);
        auto names = ReadTeamNames(ByteReader(*bytes, "tem.db"));
        return {names->begin(), names->end()};
    }

    testing::TempDirectory dir;
    testing::ScriptedWorld world;
    std::filesystem::path keyFile;
    // Comes after the folder and the world, which it uses, so that it is destroyed first. `main`
    // only points to a window it owns.
    std::unique_ptr<testing::EditingProgram> program;
    MAINMENU* main = nullptr;
};

// No set is opened, so what is compared comes from the design alone and not from a loaded team.
TEST(MainMenuLayout, ControlsSitWhereTheDesignPutsThem) {
    testing::ScriptedWorld world;
    testing::EditingProgram program(world.services, 19200, 14400);
    const Form& form = program.Windows().Load(MAINMENU_NAME);
    EXPECT_EQ(form.caption, "Main Menu");
    // The form is centred on the screen size given above: (19200 - 8076) / 2 = 5562 from the left
    // and (14400 - 6480) / 2 = 3960 from the top.
    EXPECT_EQ(form.place, (Rect{(19200 - 8076) / 2, (14400 - 6480) / 2, 8076, 6480}));
    EXPECT_EQ(form.backColor, (Color{192, 192, 192}));

    struct Expected {
        const char* name;
        ControlKind kind;
        const char* parent;
        Rect rect; // height 0: not fixed by the design, not checked
        double points;
    };
    // Rectangles are relative to the parent. Frame3D1 starts at -60 and reaches 8112, past the
    // form's width of 8076 on both sides. Frame3D4 and Frame3D5 share one place, so they rely on
    // visibility to keep out of each other's way.
    const Expected expected[] = {
        {"Frame3D1", ControlKind::Frame3D, "", {-60, 0, 8172, 6492}, 7.8},
        {"Combo1", ControlKind::ComboBox, "Frame3D1", {180, 240, 2412, 0}, 7.8},
        {"List1", ControlKind::ListBox, "Frame3D1", {180, 600, 2172, 5400}, 7.8},
        {"Combo3", ControlKind::ComboBox, "Frame3D1", {180, 6060, 2412, 0}, 7.8},
        {"Combo2", ControlKind::ComboBox, "Frame3D1", {5580, 240, 2412, 0}, 7.8},
        {"List2", ControlKind::ListBox, "Frame3D1", {5580, 600, 2172, 5400}, 7.8},
        {"Combo4", ControlKind::ComboBox, "Frame3D1", {5580, 6060, 2412, 0}, 7.8},
        {"List3", ControlKind::ListBox, "Frame3D1", {3300, 900, 2172, 1176}, 7.8},
        {"List4", ControlKind::ListBox, "Frame3D1", {2460, 4800, 2172, 1176}, 7.8},
        {"Image1", ControlKind::Picture, "Frame3D1", {2460, 1140, 744, 744}, 7.8},
        {"Image2", ControlKind::Picture, "Frame3D1", {4740, 5040, 744, 744}, 7.8},
        {"Image3", ControlKind::Picture, "Frame3D1", {2880, 2220, 2160, 2124}, 7.8},
        {"Frame3D4", ControlKind::Frame3D, "Frame3D1", {2700, 180, 5292, 1092}, 7.8},
        {"Label41", ControlKind::Label, "Frame3D4", {120, 660, 5052, 0}, 9.6},
        {"Frame3D5", ControlKind::Frame3D, "Frame3D1", {2700, 180, 5292, 1092}, 7.8},
        {"Label46", ControlKind::Label, "Frame3D5", {240, 360, 4812, 492}, 9.6},
        {"Frame3D2", ControlKind::Frame3D, "Frame3D1", {2700, 1260, 5292, 1092}, 7.8},
        {"Text5", ControlKind::TextBox, "Frame3D2", {240, 300, 672, 552}, 24},
        {"Spin18", ControlKind::SpinButton, "Frame3D2", {1020, 420, 252, 312}, 7.8},
        {"Label48", ControlKind::Label, "Frame3D6", {60, 420, 1632, 0}, 7.8},
        {"Label39", ControlKind::Label, "Frame3D2", {4320, 420, 552, 0}, 12},
        {"Frame3D3", ControlKind::Frame3D, "Frame3D1", {2700, 2340, 5292, 4032}, 7.8},
        {"Label3", ControlKind::Label, "Frame3D3", {300, 360, 1272, 0}, 7.8},
        // The status word is widened over the row's empty spin column so that it fits.
        {"Label34", ControlKind::Label, "Frame3D3", {3960, 360, 1272, 0}, 9.6},
        {"Spin1", ControlKind::SpinButton, "Frame3D3", {2220, 960, 252, 312}, 7.8},
        {"Label35", ControlKind::Label, "Frame3D3", {2640, 3180, 1272, 0}, 7.8},
        {"Spin16", ControlKind::SpinButton, "Frame3D3", {4560, 3120, 252, 312}, 7.8},
        {"Label45", ControlKind::Label, "Frame3D3", {1620, 3540, 3192, 432}, 7.8},
    };
    for (const Expected& e : expected) {
        const Control& c = form.Ctl(e.name);
        EXPECT_EQ(c.kind, e.kind) << e.name;
        EXPECT_EQ(c.parent, e.parent) << e.name;
        // A copy is changed, so the height can be blanked where it is not fixed while the other
        // three numbers are still compared.
        Rect actual = c.rect;
        if (e.rect.height == 0) {
            actual.height = 0;
        }
        EXPECT_EQ(actual, e.rect) << e.name;
        EXPECT_DOUBLE_EQ(c.font.points, e.points) << e.name;
    }
    EXPECT_TRUE(form.Ctl("Label40").font.fixedPitch);
    EXPECT_EQ(form.Ctl("Text5").foreColor, (Color{255, 0, 0}));
    // The notice about a retired number lies where the statistics panel is, so it has to start
    // hidden.
    EXPECT_FALSE(form.Ctl("Frame3D5").visible);
    EXPECT_EQ(form.Ctl("Frame3D5").caption, "This number is retired");
    EXPECT_FALSE(form.Ctl("Label2").visible);
    EXPECT_EQ(form.Ctl("Label21").caption, "Passing:");
    EXPECT_EQ(form.Ctl("Label37").caption, "Faceoffs:");
    EXPECT_FALSE(form.HasControl("Spin15")); // the design has no such spin button
}

TEST(MainMenuLayout, MenuBarCaptionsAccessKeysAndInitialStates) {
    testing::ScriptedWorld world;
    testing::EditingProgram program(world.services, 19200, 14400);
    const Form& form = program.Windows().Load(MAINMENU_NAME);
    struct Expected {
        const char* name;
        const char* parent;
        const char* caption;
        // The letter after the ampersand in its own case, such as 'd' for "E&dit stats", or a zero
        // character if the caption has none.
        char key;
    };
    const Expected expected[] = {
        {"File", "", "&File", 'F'},
        {"File_undo", "File", "Undo &changes", 'c'},
        {"Option_Editor", "Options", "&Editor", 'E'},
        {"Print_roster", "Option_print", "Roster", '\0'},
        {"Edit_Stats", "Options", "E&dit stats", 'd'},
        {"All_Star", "Transactions", "&Name as All-Star", 'N'},
        {"Confirm_Trade", "Transactions", "Confirm &trade", 't'},
        {"Auto", "", "&Simulate", 'S'},
        {"Automatic_Adjust", "Auto", "Adjust &Settings", 'S'},
        {"Control_amount", "Control_Injuries", "Frequency", '\0'},
        {"About_the_editor", "About", "the &editor", 'e'},
        {"mnuFun", "mnuPop", "Fun", '\0'},
    };
    for (const Expected& e : expected) {
        const MenuItem& item = form.Item(e.name);
        EXPECT_EQ(item.parent, e.parent) << e.name;
        EXPECT_EQ(item.caption, e.caption) << e.name;
        EXPECT_EQ(AccessKey(item.caption), e.key) << e.name;
    }
    // The total catches an item that was added or lost but is not in the table above.
    EXPECT_EQ(form.MenuBar().size(), 44u);
    EXPECT_TRUE(form.Item("Option_Editor").checked);
    EXPECT_TRUE(form.Item("Control_Enabled").checked);
    EXPECT_FALSE(form.Item("Option_Trade").checked);
    EXPECT_FALSE(form.Item("View_Injuries").enabled);
    EXPECT_FALSE(form.Item("Confirm_Trade").visible);
    // These items exist in the menu but cannot be reached by the user, which is a different thing
    // from a missing item.
    for (const char* never :
         {"Print_lines", "Automatic_Adjust", "Cont_Computer", "Cont_Player", "mnuFun"}) {
        EXPECT_FALSE(form.Reachable(never)) << never;
    }
}

TEST_F(MainMenuTest, OpeningFillsTheTeamListsAndShowsTeamZerosSquad) {
    const std::vector<std::string> names = TeamNamesOnDisk();
    EXPECT_EQ(main->Ctl("Combo1").items, names);
    // The partner list stops at the 26 league teams. The two All-Star teams, 26 and 27, are left
    // out because they do not trade.
    EXPECT_EQ(main->Ctl("Combo2").items,
              std::vector<std::string>(names.begin(), names.begin() + 26));
    EXPECT_EQ(main->Ctl("Combo1").listIndex, 0);

    // Loaded separately from the same files, to have something to hold against the window's own
    // table.
    LoadedTeam expected;
    ASSERT_TRUE(LoadTeam(*main->Set().Files(), 0, expected).ok());
    const Control& squad = main->Ctl("List1");
    ASSERT_EQ(squad.items.size(), 28u);
    for (int line = 1; line <= 28; ++line) {
        const int row = expected.squad[line];
        // Row 0 marks an empty line, whose list entry is blank but still present, so that an index
        // always leads to the same line.
        const std::string text = row == 0 ? ""
                                          : expected.table[row].texts[1].bytes() + " " +
                                                expected.table[row].texts[2].bytes();
        EXPECT_EQ(squad.items[static_cast<std::size_t>(line - 1)], text) << line;
    }
    // All 64 farm places are listed, filled or not. The last one being empty shows that blanks are
    // kept and not cut off.
    EXPECT_EQ(main->Ctl("Combo3").items.size(), 64u);
    EXPECT_FALSE(main->Ctl("Combo3").items[0].empty());
    EXPECT_TRUE(main->Ctl("Combo3").items[63].empty());
    EXPECT_EQ(squad.listIndex, 0);
    EXPECT_EQ(main->State().CurrentRow, expected.squad[1]);
    EXPECT_EQ(main->State().StatsView, 3); // ten games played
    // These belong to trade mode and must not show when the window opens in editor mode.
    for (const char* hidden : {"Label42", "Label43", "List2", "List3", "List4", "Combo2", "Combo4",
                               "Image1", "Image2"}) {
        EXPECT_FALSE(main->Ctl(hidden).visible) << hidden;
    }
}

TEST_F(MainMenuTest, PickingFarmAndSquadEntriesSelectsTheirRows) {
    Do(ClickOn("Combo3", 1));
    EXPECT_EQ(main->State().ActiveList, OwnList::Farm);
    // Entry 0 of the farm list is row 29, directly after the 28 squad rows.
    EXPECT_EQ(main->State().CurrentRow, 30);
    Do(ClickOn("List1", 27));
    EXPECT_EQ(main->State().ActiveList, OwnList::Squad);
    EXPECT_EQ(main->State().CurrentRow, main->Team().squad[28]);
}

TEST_F(MainMenuTest, TradeModeAndBackChangeEveryControlAndMenu) {
    // Team 1 is chosen so that one team comes before the own team in the partner list and others
    // after it, which shows the gap.
    Do(ClickOn("Combo1", 1));
    Do(MenuCommand("Option_Trade"));
    EXPECT_FALSE(main->State().EditorMode);
    EXPECT_EQ(main->Ctl("Combo1").items.size(), 26u);
    // The partner offered first is the next team, here 1 + 1 = 2.
    EXPECT_EQ(main->State().PartnerTeam, 2);
    // The own team is not offered as its partner: Buffalo follows Anaheim in the list.
    const std::vector<std::string> names = TeamNamesOnDisk();
    // Leaving out the own team makes 25 entries of 26. Teams after it move up by one, so team 2 is
    // at index 1, and an index in this list is not a team number.
    ASSERT_EQ(main->Ctl("Combo2").items.size(), 25u);
    EXPECT_EQ(main->Ctl("Combo2").items[0], names[0]);
    EXPECT_EQ(main->Ctl("Combo2").items[1], names[2]);
    EXPECT_EQ(main->Ctl("Combo2").listIndex, 1);
    EXPECT_EQ(main->Ctl("Label42").caption, "Trade to Boston:");
    EXPECT_EQ(main->Ctl("Label43").caption, "Trade to Buffalo:");
    // Kept in arrays because the way back to editor mode has to reverse every one of these states.
    const char* tradeControls[] = {"Label42", "Label43", "List2",  "List3", "List4",
                                   "Combo2",  "Combo4",  "Image1", "Image2"};
    const char* panels[] = {"Frame3D2", "Frame3D3", "Frame3D4"};
    const char* editorItems[] = {"File",          "View",         "Control",          "Auto",
                                 "About",         "Option_print", "Sort_by_position", "Edit_Stats",
                                 "Send_to_farm",  "Promote",      "All_Star",         "Add_Player",
                                 "Delete_Player", "Calc_Injury",  "Reset_Injury"};
    for (const char* name : tradeControls) {
        EXPECT_TRUE(main->Ctl(name).visible) << name;
    }
    for (const char* name : panels) {
        EXPECT_FALSE(main->Ctl(name).visible) << name;
    }
    for (const char* name : editorItems) {
        EXPECT_FALSE(main->Item(name).visible) << name;
    }
    EXPECT_TRUE(main->Item("Confirm_Trade").visible);
    EXPECT_TRUE(main->Item("Option_Trade").checked);
    EXPECT_FALSE(main->Item("Option_Editor").checked);
    // The partner's lists are read with him; nothing is moved out yet.
    EXPECT_EQ(main->Ctl("List2").items.size(), 28u);
    EXPECT_EQ(main->Ctl("Combo4").items.size(), 64u);
    // Six blank lines stand ready on each side before anything is offered.
    EXPECT_EQ(main->Ctl("List4").items, std::vector<std::string>(6));
    EXPECT_EQ(main->Ctl("List3").items, std::vector<std::string>(6));

    Do(MenuCommand("Option_Editor"));
    EXPECT_TRUE(main->State().EditorMode);
    const Control& own = main->Ctl("Combo1");
    // The two All-Star teams are back in the list, and the team chosen before the switch is still
    // the selected one.
    ASSERT_EQ(own.items.size(), 28u);
    EXPECT_EQ(own.items[26], "West All Stars");
    EXPECT_EQ(own.items[27], "East All Stars");
    EXPECT_EQ(own.listIndex, 1);
    for (const char* name : tradeControls) {
        EXPECT_FALSE(main->Ctl(name).visible) << name;
    }
    for (const char* name : panels) {
        EXPECT_TRUE(main->Ctl(name).visible) << name;
    }
    for (const char* name : editorItems) {
        EXPECT_TRUE(main->Item(name).visible) << name;
    }
    EXPECT_FALSE(main->Item("Confirm_Trade").visible);
    EXPECT_TRUE(main->Item("Option_Editor").checked);
}

TEST_F(MainMenuTest, LeavingTradeModeShowsThePlayerTheNextEditChanges) {
    Do(ClickOn("List1", 2));
    Do(SpinUp("Spin3"));
    // If the weight was 200, the label now says 202 while the file still says 200. After the
    // reload both the label and the row must be at 200, and the next click must lead to 201.
    Do(SpinUp("Spin3")); // not saved: the reload on the way back drops it
    Do(MenuCommand("Option_Trade"));
    Do(MenuCommand("Option_Editor"));
    const PlayerRow& current = main->Team().table[main->State().CurrentRow];
    EXPECT_EQ(main->Ctl("Label47").caption, current.texts[text::kFirstName].bytes());
    EXPECT_EQ(main->Ctl("Label48").caption, current.texts[text::kLastName].bytes());
    // Copied as a number, since `current` refers to the row in the table and would change along
    // with the next click.
    const int weight = current.fields[field::kWeight];
    EXPECT_EQ(main->Ctl("Label10").caption, std::to_string(weight));
    Do(SpinUp("Spin3"));
    EXPECT_EQ(main->Team().table[main->State().CurrentRow].fields[field::kWeight], weight + 1);
    EXPECT_EQ(main->Ctl("Label10").caption, std::to_string(weight + 1));
}

TEST_F(MainMenuTest, TheLastLeagueTeamTradesWithTheFirst) {
    Do(ClickOn("Combo1", 25));
    Do(MenuCommand("Option_Trade"));
    // The next number, 26, is an All-Star team, so the choice wraps round to team 0.
    EXPECT_EQ(main->State().PartnerTeam, 0);
    EXPECT_EQ(main->Ctl("Label42").caption, "Trade to Winnipeg:");
    EXPECT_EQ(main->Ctl("Label43").caption, "Trade to Anaheim:");
}

TEST_F(MainMenuTest, AllStarTeamsDropTheFarmAndTheLeagueOnlyCommands) {
    // Commands that make no sense for an All-Star team. Send_to_farm is not among them, because it
    // stays and only changes its caption.
    const char* leagueOnly[] = {"Promote",     "All_Star",     "Add_Player", "Delete_Player",
                                "Calc_Injury", "Reset_Injury", "Edit_Stats"};
    struct Case {
        int team;
        bool allStar;
    };
    // The order switches between the two kinds of team, so the controls are tested being taken
    // away and given back. Teams 25 and 26 are the two sides of the boundary.
    for (const Case c : {Case{26, true}, Case{3, false}, Case{27, true}, Case{25, false}}) {
        Do(ClickOn("Combo1", c.team));
        EXPECT_EQ(main->State().CurrentTeam, c.team);
        EXPECT_EQ(main->Ctl("Combo3").visible, !c.allStar) << c.team;
        EXPECT_EQ(main->Item("Option_Trade").enabled, !c.allStar) << c.team;
        EXPECT_EQ(main->Item("Send_to_farm").caption, c.allStar ? "Release" : "Send to &farm");
        for (const char* item : leagueOnly) {
            EXPECT_EQ(main->Item(item).visible, !c.allStar) << item << " " << c.team;
        }
        // Picking another team selects its first line, whatever was selected before.
        EXPECT_EQ(main->Ctl("List1").listIndex, 0);
    }
    Do(ClickOn("Combo1", 26));
    Do(MenuCommand("Option_Trade")); // greyed out: nothing happens
    EXPECT_TRUE(main->State().EditorMode);
    // A switch to trade mode would have cut the list to 26, so 28 entries confirm that the
    // disabled command did nothing.
    EXPECT_EQ(main->Ctl("Combo1").items.size(), 28u);
}

} // namespace
} // namespace rinkwright::ui
