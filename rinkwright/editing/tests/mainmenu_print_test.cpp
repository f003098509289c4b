// "E&dit stats" and the "&Print" items of the main window, driven by menu events as the
// views send them: the dialogs asked, what the panel shows, what "&Save team" stores and
// the exact bytes of the files written.

#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/editing/print_roster.h"
#include "rinkwright/testing/known_players.h"
#include "rinkwright/testing/program_fixture.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace rinkwright::ui {
namespace {

namespace fs = std::filesystem;
using testing::DialogKind;
using testing::MessageRecord;
using testing::PromptRecord;

// Binary mode keeps the \r\n pairs, which the sheet checks compare byte for byte. A file that
// cannot be opened reads as an empty string, so a missing card or sheet shows up as a failed
// comparison.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sorted because directory_iterator promises no order and two listings are compared with ==. The
// listing holds paths, not contents, and does not go into subdirectories.
std::vector<fs::path> Entries(const fs::path& dir) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(dir)) {
        entries.push_back(entry.path());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Both ends count: 54 to 62 gives nine values, one for each number in the first case's reply
// below.
std::vector<int> Fields(const PlayerRow& row, int first, int last) {
    std::vector<int> values;
    for (int f = first; f <= last; ++f) {
        values.push_back(row.fields[static_cast<std::size_t>(f)]);
    }
    return values;
}

// A test that needs a special team calls Reshape before Open, since Open is what starts the
// program on the files. `program` is declared after `world` and `dir`, so it is destroyed before
// the services and files it works on; `main` points into it and owns nothing.
class PrintAndStatsItems : public ::testing::Test {
protected:
    void SetUp() override { keyFile = testing::WriteLeague(dir.Path(), std::nullopt); }

    // Changes team `team` in the files before the window opens them.
    void Reshape(int team, const std::function<void(LoadedTeam&)>& change) {
        ASSERT_TRUE(testing::ReshapeTeam(keyFile, team, change));
    }
    // A failed ASSERT here leaves this helper but not the test that called it. Clearing the
    // records at the end lets the tests count dialogs from zero.
    void Open() {
        program = testing::StartEditing(world, keyFile);
        main = program->MainMenu();
        ASSERT_NE(main, nullptr);
        ASSERT_EQ(world.dialogs.Records().size(), 1u); // the open dialog
        world.dialogs.ClearRecords();
    }
    void Do(const Event& event) { program->Windows().Dispatch(MAINMENU_NAME, event); }
    std::string Caption(const char* control) const { return main->Ctl(control).caption; }
    // A reference into the window's live table: a test that wants the old values must copy the row
    // before it acts.
    const PlayerRow& Shown() const { return main->Team().table[main->State().CurrentRow]; }
    // Reads the team again from the files, so it gives what is stored and not what the window's
    // table holds. EXPECT stands here because ASSERT cannot be used in a function that returns a
    // value.
    LoadedTeam Loaded(int team) const {
        LoadedTeam loaded;
        EXPECT_TRUE(LoadTeam(*main->Set().Files(), team, loaded).ok());
        return loaded;
    }

    testing::TempDirectory dir;
    testing::TempDirectory out;
    testing::ScriptedWorld world;
    fs::path keyFile;
    std::unique_ptr<testing::EditingProgram> program;
    MAINMENU* main = nullptr;
};

TEST_F(PrintAndStatsItems, EditStatsRefusesTheCurrentSeasonViews) {
    Open();
    Do(ClickOn("List1", 4));
    const PlayerRow before = Shown();
    // Ten games into the season the panel opens on the current season.
    for (const int view : {3, 4}) {
        SCOPED_TRACE(view);
        ASSERT_EQ(main->State().StatsView, view);
        Do(MenuCommand("Edit_Stats"));
        // Refused before the prompt, which would have been recorded.
        EXPECT_EQ(world.dialogs.Records(),
                  std::vector{MessageRecord("You can't edit the current season stats", "Error",
                                            MessageStyle::OkStop)});
        EXPECT_EQ(Shown(), before);
        world.dialogs.ClearRecords();
        // Moves the panel from view 3 to view 4 for the second pass, which the ASSERT at the top
        // of the loop relies on.
        Do(ClickOn("Frame3D4"));
    }
}

// Last season's line through the prompt: the panel shows it at once, and "&Save team"
// stores it, read back from the files.
TEST_F(PrintAndStatsItems, EditedLineShowsInThePanelAndIsSaved) {
    struct Case {
        int line;
        int view;
        const char* title;
        const char* reply;
        // In the second case the stored integers 254 and 912 appear as 2.54 and .912, so the reply
        // is typed without decimal points.
        const char* shown; // Label41 afterwards
        int first, last;   // the fields of the run
        std::vector<int> stored;
    };
    const Case cases[] = {
        {5,
         1,
         "New Season Stats",
         "12,3,4,7,1,0,16,30,-12",
         "12   3   4   7   1  0  16  30 -12",
         54,
         62,
         {12, 3, 4, 7, 1, 0, 16, 30, -12}},
        {26,
         2,
         "New Playoff Stats",
         "60,30,20,8,4,1,3540,150,254,1700,912",
         "60 30 20  8  4  1 3540 150 2.54 1700  .912",
         65,
         75,
         {60, 30, 20, 8, 4, 1, 3540, 150, 254, 1700, 912}},
    };
    const int team = 2;
    Open();
    Do(ClickOn("Combo1", team));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Do(ClickOn("List1", c.line - 1));
        // The view at this point is whatever came before, so the test clicks until the wanted one
        // appears. The limit of four clicks makes a view that does not come up fail in the ASSERT
        // below instead of looping for ever.
        for (int clicks = 0; clicks < 4 && main->State().StatsView != c.view; ++clicks) {
            Do(ClickOn("Frame3D4"));
        }
        ASSERT_EQ(main->State().StatsView, c.view);
        world.dialogs.ClearRecords();
        world.dialogs.QueueLine(c.reply);
        Do(MenuCommand("Edit_Stats"));
        ASSERT_EQ(world.dialogs.Records().size(), 1u);
        EXPECT_EQ(world.dialogs.Records()[0].kind, DialogKind::Prompt);
        EXPECT_EQ(world.dialogs.Records()[0].title, c.title);
        EXPECT_EQ(Caption("Label41"), c.shown);
        // CurrentRow indexes the window's table and the freshly loaded one alike, so both reads
        // concern the same player.
        EXPECT_NE(Fields(Loaded(team).table[main->State().CurrentRow], c.first, c.last),
                  c.stored); // not before the save

        Do(MenuCommand("Save_A"));
        // Still one, as the records were not cleared since the prompt: the save itself opens no
        // dialog.
        EXPECT_EQ(world.dialogs.Records().size(), 1u);
        EXPECT_EQ(Fields(Loaded(team).table[main->State().CurrentRow], c.first, c.last), c.stored);
        EXPECT_EQ(Caption("Label41"), c.shown);
    }
}

TEST_F(PrintAndStatsItems, PlayerWritesTheShownPlayersCard) {
    Reshape(0, [](LoadedTeam& team) { testing::MakeKnownGoalie(team, 26); });
    Open();
    Do(ClickOn("List1", 25));
    world.dialogs.QueueLine((out.Path() / "card.txt").string());
    Do(MenuCommand("Print_player"));
    // The recorded prompt carries K_Lehton.txt, yet the card must go to the path given as the
    // answer.
    EXPECT_EQ(world.dialogs.Records(),
              std::vector{PromptRecord("Input filename:", "Print Player", "K_Lehton.txt")});
    EXPECT_EQ(Read(out.Path() / "card.txt"), testing::kKnownGoalieCard);
}

TEST_F(PrintAndStatsItems, RosterWritesTheLoadedTeamsSheet) {
    Reshape(0, [](LoadedTeam& team) { testing::MakeKnownGoalie(team, 26); });
    Open();
    world.dialogs.QueueLine((out.Path() / "sheet.txt").string());
    Do(MenuCommand("Print_roster"));
    EXPECT_EQ(world.dialogs.Records(),
              std::vector{PromptRecord("Input filename:", "Print Roster", "ANArost.txt")});
    const std::string sheet = Read(out.Path() / "sheet.txt");
    // This ties the file to the team in the window. A wrong layout in RosterSheet itself could
    // pass here, which is why literal pieces of the sheet are checked as well.
    EXPECT_EQ(sheet, RosterSheet(main->Team(), 0));
    EXPECT_TRUE(sheet.starts_with("Anaheim Player Personnel\r\n\r\n"
                                  "Forwards                 HT   WT   S\r\n"
                                  "------------------------------------\r\n"));
    const std::size_t goalies = sheet.find("\r\nGoaltenders              HT   WT   C\r\n");
    ASSERT_NE(goalies, std::string::npos);
    // The search starts at the goaltenders' heading, so a match among the forwards above it does
    // not count.
    EXPECT_NE(sheet.find("\r\nLehtonen, Kari           6-1  190  L\r\n", goalies),
              std::string::npos);
    EXPECT_TRUE(sheet.ends_with("\r\nRinkwright v1.0\r\n"));
}

TEST_F(PrintAndStatsItems, EmptyOrCancelledFileNameWritesNothing) {
    Open();
    const std::vector<fs::path> before = Entries(dir.Path());
    for (const char* item : {"Print_player", "Print_roster"}) {
        // The empty string is a prompt confirmed without a name, nullopt a cancelled one.
        for (const std::optional<std::string>& answer :
             {std::optional<std::string>(""), std::optional<std::string>()}) {
            SCOPED_TRACE(std::string(item) + (answer ? " empty" : " cancelled"));
            world.dialogs.ClearRecords();
            world.dialogs.QueueLine(answer);
            Do(MenuCommand(item));
            ASSERT_EQ(world.dialogs.Records().size(), 1u);
            EXPECT_EQ(world.dialogs.Records()[0].kind, DialogKind::Prompt);
            // Nothing left in the queue shows that the prompt took the answer, so it is the answer
            // that kept the file from being written.
            EXPECT_EQ(world.dialogs.Leftover(), 0u);
            // A file could land beside the set as well as in the output folder, so both are looked
            // at.
            EXPECT_EQ(Entries(dir.Path()), before);
            EXPECT_TRUE(Entries(out.Path()).empty());
        }
    }
}

TEST_F(PrintAndStatsItems, PlayerOnAnEmptyLineAsksNothing) {
    Reshape(0, [](LoadedTeam& team) { team.squad[24] = kScratchRow; });
    Open();
    Do(ClickOn("List1", 23));
    ASSERT_EQ(main->State().CurrentRow, kScratchRow);
    // An answer is queued although no prompt is expected: if one appeared, it would take the path
    // and the leftover count below would drop to 0.
    world.dialogs.QueueLine((out.Path() / "card.txt").string());
    Do(MenuCommand("Print_player"));
    EXPECT_TRUE(world.dialogs.Records().empty());
    EXPECT_EQ(world.dialogs.Leftover(), 1u);
    EXPECT_TRUE(Entries(out.Path()).empty());
}

} // namespace
} // namespace rinkwright::ui
