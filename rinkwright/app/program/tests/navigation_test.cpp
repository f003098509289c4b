/*
 * Drives the whole program by dispatching the events a view would send, then checks which windows
 * are loaded and visible, what they show and which dialogs were asked for. The Navigation fixture
 * writes a league to a temporary directory and opens it, so its tests begin with the main window
 * up and one open dialog already on record. The start-up test builds its own program and leaves
 * that dialog unanswered.
 */
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/testing/whole_program_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rinkwright::ui {
namespace {

using testing::OpenFileRecord;
using Names = std::vector<std::string>;

class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        keyFile = testing::WriteLeague(dir.Path() / "SAVE", std::nullopt);
        program = testing::StartAndOpen(world, keyFile);
        ASSERT_NE(program->MainMenu(), nullptr);
        main = program->MainMenu();
    }
    WindowSystem& Windows() { return program->Windows(); }

    // Members are destroyed in reverse order: the program goes before the scripted services it
    // refers to, and the directory with its files last.
    testing::TempDirectory dir;
    testing::ScriptedWorld world;
    std::filesystem::path keyFile;
    std::unique_ptr<Program> program;
    MAINMENU* main = nullptr;
};

TEST(StartUp, EveryPartOfTheStartUpWindowGivesWayToTheMainWindow) {
    // Each part gets a fresh world and program, since the first click already unloads the window.
    // The empty name stands for the window's own background.
    for (const char* part : {"", "Image1", "Image2", "Panel3D1", "Panel3D2"}) {
        testing::ScriptedWorld world;
        Program program(world.services, 19200, 14400);
        program.Start();
        Form* front = program.Windows().Find(FRONTPG_NAME);
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(front->caption, "Editor v1.0");
        // Centred on the screen: a window 9600 twips wide would start at (19200 - 9600) / 2 =
        // 4800.
        EXPECT_EQ(front->place.left, (19200 - front->place.width) / 2);
        EXPECT_EQ(front->place.top, (14400 - front->place.height) / 2);
        EXPECT_TRUE(program.Windows().VisibleWindows() == Names{FRONTPG_NAME});

        program.Windows().Dispatch(FRONTPG_NAME, ClickOn(part));
        EXPECT_FALSE(program.Windows().IsLoaded(FRONTPG_NAME)) << part;
        EXPECT_EQ(program.Windows().VisibleWindows(), Names{MAINMENU_NAME}) << part;
        EXPECT_EQ(world.dialogs.Records(),
                  std::vector{OpenFileRecord("?????key.db", "Open Database")})
            << part;
        // Cancelled: the main window stays up with nothing loaded.
        EXPECT_TRUE(program.MainMenu()->Ctl("Combo1").items.empty());
    }
}

TEST_F(Navigation, LeavingAndReturningActivatesAgainButOpensTheSetOnlyOnce) {
    for (int i = 0; i < 3; ++i) {
        Windows().Dispatch(MAINMENU_NAME, MenuCommand("View_Stats"));
        EXPECT_EQ(Windows().VisibleWindows(), Names{STATS_NAME});
        Windows().Dispatch(STATS_NAME, MenuCommand("Main_Menu"));
        EXPECT_FALSE(Windows().IsLoaded(STATS_NAME));
    }
    EXPECT_EQ(world.dialogs.Records().size(), 1u); // the one open dialog at start-up
    // Start-up is one activation and each of the three returns another: 1 + 3 = 4.
    EXPECT_EQ(world.random.Seeds().size(), 4u);    // reseeded at every activation
    EXPECT_EQ(main->Ctl("Combo1").items.size(), 28u);
}

// One round trip from the main window. `mainStaysVisible` marks a window that opens beside the
// main window instead of taking its place.
struct Trip {
    const char* item;
    const char* window;
    const char* caption;
    const char* returnCommand; // a menu item, or "" for the window frame's close button
    bool mainStaysVisible;
};

TEST_F(Navigation, EachSecondaryWindowOpensFromItsItemAndReturnsToTheMainWindow) {
    // A window with two ways back is listed twice, once for its menu item and once for the frame's
    // close button.
    const Trip trips[] = {
        {"View_Lines", EDITOR_NAME, "Even Strength", "Cancel", false},
        {"View_Lines", EDITOR_NAME, "Even Strength", "", false},
        {"View_Stats", STATS_NAME, "Current Season Statistics", "Main_Menu", false},
        {"View_Stats", STATS_NAME, "Current Season Statistics", "", false},
        {"View_Standings", TEAMSTAT_NAME, "Current NHL Standings", "Main_Menu", false},
        {"View_Standings", TEAMSTAT_NAME, "Current NHL Standings", "", false},
        {"View_Injuries", INJURY_NAME, "Injury Report", "Main_Menu", true},
        {"About_the_editor", ABOUT_NAME, "About the editor v1.0", "", false},
    };
    // The injury report becomes reachable with the first league run.
    main->Item("View_Injuries").enabled = true;
    for (const Trip& trip : trips) {
        Windows().Dispatch(MAINMENU_NAME, MenuCommand(trip.item));
        Form* opened = Windows().Find(trip.window);
        ASSERT_NE(opened, nullptr) << trip.item;
        EXPECT_EQ(opened->caption, trip.caption);
        // The comparison depends on order: the main window is expected ahead of the one opened
        // beside it.
        Names visible{trip.window};
        if (trip.mainStaysVisible) {
            visible.insert(visible.begin(), MAINMENU_NAME);
        }
        EXPECT_EQ(Windows().VisibleWindows(), visible) << trip.item;

        Windows().Dispatch(trip.window,
                           *trip.returnCommand ? MenuCommand(trip.returnCommand) : CloseRequest());
        EXPECT_FALSE(Windows().IsLoaded(trip.window)) << trip.item;
        EXPECT_EQ(Windows().VisibleWindows(), Names{MAINMENU_NAME}) << trip.item;
    }
}

TEST_F(Navigation, CoveringWindowsTakeTheMainWindowsPlace) {
    // Moved just before the item is chosen, so the new window has to take the place the main
    // window has at that moment, not its starting one.
    main->place.left = 100;
    main->place.top = 200;
    Windows().Dispatch(MAINMENU_NAME, MenuCommand("View_Standings"));
    const Form* standings = Windows().Find(TEAMSTAT_NAME);
    EXPECT_EQ(standings->place.left, 100);
    EXPECT_EQ(standings->place.top, 200);
}

TEST_F(Navigation, TheInjuryReportStaysUnreachableUntilEnabled) {
    EXPECT_FALSE(main->Item("View_Injuries").enabled);
    // The event goes straight to the window system, past any greyed menu entry, so the refusal has
    // to come from the logic.
    Windows().Dispatch(MAINMENU_NAME, MenuCommand("View_Injuries"));
    EXPECT_FALSE(Windows().IsLoaded(INJURY_NAME));
}

TEST_F(Navigation, TheOpenedWindowFindsTheSharedValues) {
    Windows().Dispatch(MAINMENU_NAME, ClickOn("Combo1", 4));
    Windows().Dispatch(MAINMENU_NAME, MenuCommand("View_Stats"));
    const SharedSlots& slots = program->Slots();
    // The shared path is the directory plus the set's name, without the key file's ending.
    EXPECT_EQ(slots.DatabasePath, (keyFile.parent_path() / "DEMO1").string());
    EXPECT_EQ(slots.CurrentTeam, 4);
    EXPECT_EQ(slots.CurrentGame, main->State().CurrentGame);
    // Rules out that the equality above holds merely because both values are still zero.
    EXPECT_GT(slots.CurrentGame, 0);
}

TEST_F(Navigation, EveryWayOutOfTheAboutWindowBringsBackTheMainWindowUnchanged) {
    // A team other than the first, so that a return which reloaded or reset the list would be
    // noticed.
    Windows().Dispatch(MAINMENU_NAME, ClickOn("Combo1", 7));
    const std::vector<std::string> squad = main->Ctl("List1").items;
    const Event ways[] = {ClickOn(""),       ClickOn("Image1"),    ClickOn("Label1"),
                          ClickOn("Label2"), ClickOn("Label3"),    ClickOn("Label6"),
                          ClickOn("Label9"), DroppedOn("Panel3D1")};
    std::vector<std::string> firstTexts;
    for (const Event& way : ways) {
        Windows().Dispatch(MAINMENU_NAME, MenuCommand("About_the_editor"));
        const Form* about = Windows().Find(ABOUT_NAME);
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->Ctl("Label1").caption, "This is an editor for EA Sports NHL Hockey 96.");
        EXPECT_EQ(about->place.left, (19200 - about->place.width) / 2);
        // The two directions use different measures: the left edge is centred by the window's own
        // width, the top by the main window's height.
        EXPECT_EQ(about->place.top, (14400 - MainMenuHeight) / 2);
        std::vector<std::string> texts;
        for (const char* label : {"Label1", "Label2", "Label3", "Label6", "Label9"}) {
            EXPECT_FALSE(about->Ctl(label).caption.empty()) << label;
            texts.push_back(about->Ctl(label).caption);
        }
        // The first opening supplies the texts that each later one must repeat.
        if (firstTexts.empty()) {
            firstTexts = texts;
        }
        EXPECT_EQ(texts, firstTexts);

        Windows().Dispatch(ABOUT_NAME, way);
        EXPECT_FALSE(Windows().IsLoaded(ABOUT_NAME)) << way.source;
        EXPECT_EQ(Windows().VisibleWindows(), Names{MAINMENU_NAME}) << way.source;
        EXPECT_EQ(main->State().CurrentTeam, 7);
        EXPECT_EQ(main->Ctl("List1").items, squad);
    }
    // A click on the panel itself is not a way out (only a drop onto it is).
    Windows().Dispatch(MAINMENU_NAME, MenuCommand("About_the_editor"));
    Windows().Dispatch(ABOUT_NAME, ClickOn("Panel3D1"));
    EXPECT_TRUE(Windows().IsVisible(ABOUT_NAME));
}

// The commands are sent while a trade is in progress. Each must leave the main window alone on
// screen, Quit included.
TEST_F(Navigation, TradeModeOffersNoWindowAndNoFileCommand) {
    Windows().Dispatch(MAINMENU_NAME, MenuCommand("Option_Trade"));
    for (const char* item : {"View_Stats", "About_the_editor", "Open_file", "Quit"}) {
        Windows().Dispatch(MAINMENU_NAME, MenuCommand(item));
        EXPECT_EQ(Windows().VisibleWindows(), Names{MAINMENU_NAME}) << item;
    }
    // The one record is the start-up dialog, so Open_file asked for nothing.
    EXPECT_EQ(world.dialogs.Records().size(), 1u);
}

TEST_F(Navigation, ClosingTheMainWindowEndsAndLeavesTheWorkingCopies) {
    Windows().Dispatch(MAINMENU_NAME, CloseRequest());
    EXPECT_TRUE(Windows().Ended());
    // The working copy lies beside the key file and is still there after the program has ended.
    EXPECT_TRUE(std::filesystem::exists(keyFile.parent_path() / "DEMO1key.tmp"));
}

} // namespace
} // namespace rinkwright::ui
