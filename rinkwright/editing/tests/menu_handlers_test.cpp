// MAINMENU's items whose windows belong to the subsystems above editing: they run what was
// registered for them, and nothing at all when nothing was.
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/editing/menu_handlers.h"
#include "rinkwright/testing/program_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rinkwright::ui {
namespace {

class RegisteredItems : public ::testing::Test {
protected:
    void Start() {
        keyFile = testing::WriteLeague(dir.Path(), std::nullopt);
        testing::ClickThroughStartUp(world, program, keyFile);
        main = program.MainMenu();
        ASSERT_NE(main, nullptr);
        world.dialogs.ClearRecords();
    }
    void Do(const std::string& item) {
        program.Windows().Dispatch(MAINMENU_NAME, MenuCommand(item));
    }

    testing::TempDirectory dir;
    testing::ScriptedWorld world;
    testing::EditingProgram program{world.services, 19200, 14400};
    std::filesystem::path keyFile;
    MAINMENU* main = nullptr;
};

TEST_F(RegisteredItems, RunTheHandlerRegisteredForThem) {
    std::vector<std::string> calls;
    program.Menus().Register("View_Stats", [&](MAINMENU& window) {
        calls.push_back("View_Stats team " + std::to_string(window.State().CurrentTeam));
    });
    program.Menus().Register("Auto_Select", [&](MAINMENU&) { calls.push_back("Auto_Select"); });
    // A later registration replaces the first: the program is put together once, and a
    // handler registered twice must not run twice.
    program.Menus().Register("Auto_Select", [&](MAINMENU&) { calls.push_back("replaced"); });
    Start();

    Do("View_Stats");
    Do("Auto_Select");
    EXPECT_EQ(calls, (std::vector<std::string>{"View_Stats team 0", "replaced"}));
    EXPECT_TRUE(program.Windows().IsVisible(MAINMENU_NAME));
}

TEST_F(RegisteredItems, DoNothingWithoutAHandler) {
    Start();
    const std::vector<std::string> before = program.Windows().VisibleWindows();
    const std::size_t loadedBefore = program.Windows().LoadedWindows().size();
    const SharedSlots slotsBefore = program.Slots();
    for (const char* item : {"View_Lines", "View_Stats", "View_Standings", "View_Injuries",
                             "Auto_Roster", "Auto_Select"}) {
        Do(item);
        EXPECT_EQ(program.Windows().VisibleWindows(), before) << item;
        EXPECT_EQ(program.Windows().LoadedWindows().size(), loadedBefore) << item;
    }
    EXPECT_TRUE(world.dialogs.Records().empty());
    EXPECT_EQ(program.Slots().DatabasePath, slotsBefore.DatabasePath);
    // The window goes on working: the next team still loads.
    program.Windows().Dispatch(MAINMENU_NAME, ClickOn("Combo1", 2));
    EXPECT_EQ(main->State().CurrentTeam, 2);
}

TEST(MenuHandlers, FindsOnlyWhatWasRegistered) {
    MenuHandlers menus;
    EXPECT_EQ(menus.Find("View_Stats"), nullptr);
    menus.Register("View_Stats", [](MAINMENU&) {});
    EXPECT_NE(menus.Find("View_Stats"), nullptr);
    EXPECT_EQ(menus.Find("View_Standings"), nullptr);
    // An empty handler counts as none rather than throwing when the item is chosen.
    menus.Register("View_Standings", MenuHandlers::Handler());
    EXPECT_EQ(menus.Find("View_Standings"), nullptr);
}

} // namespace
} // namespace rinkwright::ui
