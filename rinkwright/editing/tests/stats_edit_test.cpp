/*
 * Drives the stats edit command with scripted dialogs and checks the player record, the panel
 * caption and the message boxes it leaves behind. A reply is queued first, EditStats then asks for
 * it and writes the numbers into the run of fields picked by the player and the stats view. The
 * command works through the shared display state, so a player has to be shown before an edit. A
 * reply can be stored, reset the run, stop short or be refused for its range, and each has its own
 * effect on memory. The last test carries one edit through a save and a fresh load.
 */
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/loaded_view.h"
#include "rinkwright/editing/save_team.h"
#include "rinkwright/editing/stats_edit.h"
#include "rinkwright/testing/generated_league.h"
#include "rinkwright/testing/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace rinkwright {
namespace {

using ui::MessageStyle;
using ui::testing::DialogKind;
using ui::testing::MessageRecord;
using ui::testing::PromptRecord;
using ui::testing::ScriptedDialogs;

constexpr const char* kPrompt = "Please enter the new stats (put commas between each set of "
                                "numbers), or press <cancel> to reset the stats:";
const ui::testing::DialogRecord kInvalidSet =
    MessageRecord("You did not enter a valid set of stats. You should load this team again to undo "
                  "possible errors.",
                  "Invalid set of stats", MessageStyle::OkStop);

// A skater on line 1 and a goalie on line 26, last season's lines filled with 1, 2, 3...
struct Editing {
    LoadedTeam team;
    DisplayState state;
    PlayerPanels panels;
    ScriptedDialogs dialogs;

    // Field f starts as f - 53, so field 54 holds 1 and field 75 holds 22. A number in an expected
    // list therefore tells which field it came from.
    Editing() {
        for (int row : {1, 26}) {
            PlayerRow& r = team.table[row];
            r.texts[text::kFirstName] = "Ola"_set;
            r.texts[text::kLastName] = "Berg"_set;
            r.fields[field::kPosition] = row == 1 ? 'D' : 'G';
            for (int f = 54; f <= 75; ++f) {
                r.fields[static_cast<std::size_t>(f)] = f - 53;
            }
            // Line and table row get the same number, which lets Show use one value for both.
            team.squad[row] = row;
        }
        // A skater's two runs are nine fields each, 54 to 62 and 63 to 71. Fields 72 to 75 belong
        // to a goalie's second run of eleven, 65 to 75.
        team.table[1].fields[72] = team.table[1].fields[73] = 0;
        team.table[1].fields[74] = team.table[1].fields[75] = 0;
        Show(1, 1);
    }
    void Show(int row, int view) {
        state.currentRow = row;
        state.selectedSquadLine = row;
        state.statsView = view;
        ShowPlayer(team, state, panels, dialogs);
        // Drops whatever showing the player recorded, so that record 0 after an edit is the
        // prompt.
        dialogs.ClearRecords();
    }
    StatsEditOutcome Edit(std::optional<std::string> reply) {
        // The reply must be queued before the command runs, because EditStats asks for it during
        // the call. An empty optional stands for the cancel button.
        dialogs.QueueLine(std::move(reply));
        return EditStats(team, state, panels, dialogs);
    }
    int Field(int f) const { return team.table[state.currentRow].fields[static_cast<size_t>(f)]; }
    std::vector<int> Fields(int first, int last) const {
        std::vector<int> out;
        for (int f = first; f <= last; ++f) {
            out.push_back(Field(f));
        }
        return out;
    }
    // Returns a reference into the panel, which a later edit may rewrite. Tests that compare
    // before and after take a copy first.
    const std::string& Values() { return panels["Label41"].caption; }
};

TEST(EditStats, OffersTheRunUnderTheViewsTitle) {
    struct Case {
        int row, view;
        // The goalie cases use field 0, which lies outside both runs, so their offered text stays
        // 1 to 11 or 12 to 22.
        int negativeField; // set to -4 first
        const char* title;
        const char* offered;
    };
    const Case cases[] = {
        {1, 1, 62, "New Season Stats", "1,2,3,4,5,6,7,8,-4"}, // plus/minus keeps its sign
        {1, 2, 71, "New Playoff Stats", "10,11,12,13,14,15,16,17,-4"},
        {1, 1, 55, "New Season Stats", "1,4,3,4,5,6,7,8,9"}, // only the last one is signed
        {26, 1, 0, "New Season Stats", "1,2,3,4,5,6,7,8,9,10,11"},
        {26, 2, 0, "New Playoff Stats", "12,13,14,15,16,17,18,19,20,21,22"},
    };
    for (const Case& c : cases) {
        Editing e;
        e.Show(c.row, c.view);
        // Written after the player is shown, so the offered text has to come from the record and
        // not from the panel.
        e.team.table[c.row].fields[static_cast<std::size_t>(c.negativeField)] = -4;
        EXPECT_EQ(e.Edit(std::nullopt), StatsEditOutcome::Reset);
        ASSERT_FALSE(e.dialogs.Records().empty());
        EXPECT_EQ(e.dialogs.Records()[0], PromptRecord(kPrompt, c.title, c.offered)) << c.offered;
    }
}

TEST(EditStats, CurrentSeasonViewsAreRefused) {
    for (int view : {3, 4}) {
        Editing e;
        e.Show(1, view);
        const std::vector<int> before = e.Fields(29, 75);
        // No reply is queued here. The error box being the sole record shows that the refusal
        // comes before any prompt.
        EXPECT_EQ(EditStats(e.team, e.state, e.panels, e.dialogs), StatsEditOutcome::Refused);
        EXPECT_EQ(e.dialogs.Records(),
                  std::vector{MessageRecord("You can't edit the current season stats", "Error",
                                            MessageStyle::OkStop)});
        EXPECT_EQ(e.Fields(29, 75), before);
    }
}

// In view 1 a skater's nine values land in fields 54 to 62 in the order typed. The playoff run
// after them must keep its 10 to 18.
TEST(EditStats, NineValuesEndingInMinus12) {
    Editing e;
    EXPECT_EQ(e.Edit("70,21,30,51,6,1,44,180,-12"), StatsEditOutcome::Changed);
    EXPECT_EQ(e.Fields(54, 62), (std::vector{70, 21, 30, 51, 6, 1, 44, 180, -12}));
    EXPECT_EQ(e.Fields(63, 71), (std::vector{10, 11, 12, 13, 14, 15, 16, 17, 18}));
    EXPECT_EQ(e.Values(), "70  21  30  51   6  1  44 180 -12");
    EXPECT_EQ(e.dialogs.Records().size(), 1u); // the prompt alone
}

// Each piece gives the number it begins with: " 2 " is 2, "3.9" is 3, and "x" or an empty piece is
// 0. "-0" counts as 0 and so passes the check against negative values.
TEST(EditStats, PiecesReadAsLeadingNumbers) {
    struct Case {
        const char* reply;
        std::vector<int> stored;
    };
    const Case cases[] = {
        {"1, 2 ,x,-0,+5,3.9,,8,9", {1, 2, 0, 0, 5, 3, 0, 8, 9}},
        {"1,2,3,4,5,6,7,8,9,10,11", {1, 2, 3, 4, 5, 6, 7, 8, 9}}, // more values are ignored
        {"1,2,3,4,5,6,7,8,", {1, 2, 3, 4, 5, 6, 7, 8, 0}},        // an empty ninth value
    };
    for (const Case& c : cases) {
        Editing e;
        EXPECT_EQ(e.Edit(c.reply), StatsEditOutcome::Changed) << c.reply;
        EXPECT_EQ(e.Fields(54, 62), c.stored) << c.reply;
    }
}

// One number is too few to store even the first field: 25 is typed, yet field 54 keeps its 1.
// Compare the next test, where three numbers are stored before the reply is found to be short.
TEST(EditStats, SingleNumberChangesNothing) {
    Editing e;
    const std::string shown = e.Values();
    EXPECT_EQ(e.Edit("25"), StatsEditOutcome::Incomplete);
    EXPECT_EQ(e.Fields(54, 62), (std::vector{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_EQ(e.dialogs.Records().size(), 2u);
    EXPECT_EQ(e.dialogs.Records()[1], kInvalidSet);
    EXPECT_EQ(e.Values(), shown);
}

TEST(EditStats, ThreeNumbersKeepTheirChangeInMemory) {
    Editing e;
    const std::string shown = e.Values();
    EXPECT_EQ(e.Edit("40,10,12"), StatsEditOutcome::Incomplete);
    // The first three fields take the new numbers and the other six keep 4 to 9. Nothing is rolled
    // back, which is why the message tells the user to load the team again.
    EXPECT_EQ(e.Fields(54, 62), (std::vector{40, 10, 12, 4, 5, 6, 7, 8, 9}));
    ASSERT_EQ(e.dialogs.Records().size(), 2u);
    EXPECT_EQ(e.dialogs.Records()[1], kInvalidSet);
    EXPECT_EQ(e.Values(), shown); // the panel is not rebuilt after a failed reply
}

TEST(EditStats, CancelResetsTheRun) {
    // Cancel and an empty line are the same to the command: both zero the run.
    for (const std::optional<std::string>& reply :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        Editing e;
        e.Show(26, 2);
        EXPECT_EQ(e.Edit(reply), StatsEditOutcome::Reset);
        EXPECT_EQ(e.Fields(65, 75), std::vector<int>(11, 0));
        EXPECT_EQ(e.Fields(54, 64), (std::vector{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        EXPECT_EQ(e.Values(), " 0  0  0  0  0  0    0   0 0.00    0  .000");
    }
}

// Averages are typed and stored as whole numbers. GAA is in hundredths, so 345 shows as 3.45, and
// the save percentage is in thousandths, so 905 shows as .905 and 1000 as 1.000.
TEST(EditStats, TypedGoalieAveragesShowInThePanel) {
    struct Case {
        const char* gaaAndSave; // the last three values: GAA, SA, S%
        const char* gaaColumn;
        const char* saveColumn;
    };
    const Case cases[] = {
        {"300,1500,905", " 3.00", "  .905"},
        {"345,1500,900", " 3.45", "  .900"},
        {"50,1500,1000", " 0.50", " 1.000"},
        {"300,1500,0", " 3.00", "  .000"},
    };
    for (const Case& c : cases) {
        Editing e;
        e.Show(26, 1);
        EXPECT_EQ(e.Edit(std::string("60,30,20,10,5,2,3600,180,") + c.gaaAndSave),
                  StatsEditOutcome::Changed);
        // The eight columns before GAA are 2, five times 3, 5 and 4 characters wide, 26 in all.
        // GAA takes 5 and SA another 5, which puts the save percentage at 36.
        EXPECT_EQ(e.Values().substr(26, 5), c.gaaColumn) << c.gaaAndSave;
        EXPECT_EQ(e.Values().substr(36, 6), c.saveColumn) << c.gaaAndSave;
    }
}

TEST(EditStats, ValueTooWideForItsColumnIsKeptAndShownAsX) {
    Editing e;
    EXPECT_EQ(e.Edit("70,21,30,51,6,1,12345,180,-12"), StatsEditOutcome::Changed);
    // The seventh value goes to field 54 + 6 = 60.
    EXPECT_EQ(e.Field(60), 12345); // the record holds it; only the panel's column cannot
    EXPECT_EQ(e.Values().substr(21, 4), "   X");
    ASSERT_EQ(e.dialogs.Records().size(), 2u);
    EXPECT_EQ(e.dialogs.Records()[1].title, "Invalid set of stats");
    EXPECT_EQ(e.dialogs.Records()[1].style, MessageStyle::OkStop);
}

// The range check covers the whole reply before anything is stored, so one bad value leaves all
// fields as they were. It also comes before the count check: "99999999999,2" is OutOfRange, not
// Incomplete.
TEST(EditStats, ValuesTheRecordsCannotHoldAreRefusedWhole) {
    struct Case {
        int row;
        const char* reply;
        bool accepted;
    };
    const Case cases[] = {
        {1, "1,2,3,4,5,6,65279,8,9", true},     {1, "1,2,3,4,5,6,65280,8,9", false},
        {1, "1,-2,3,4,5,6,7,8,9", false},       {1, "1,2,3,4,5,6,7,8,-55", true},
        {1, "1,2,3,4,5,6,7,8,-56", false},      {1, "1,2,3,4,5,6,7,8,200", true},
        {1, "1,2,3,4,5,6,7,8,201", false},      {1, "99999999999,2", false}, // even when short
        {26, "1,2,3,4,5,6,7,8,9,10,-1", false}, // a goalie's last value is no plus/minus
    };
    for (const Case& c : cases) {
        Editing e;
        e.Show(c.row, 1);
        const int last = c.row == 1 ? 62 : 64;
        const std::vector<int> before = e.Fields(54, last);
        const StatsEditOutcome outcome = e.Edit(c.reply);
        if (c.accepted) {
            EXPECT_EQ(outcome, StatsEditOutcome::Changed) << c.reply;
            // The replies repeat the fixture's 1 to 9 except for the value under test, so a
            // difference means that this value was stored.
            EXPECT_NE(e.Fields(54, last), before) << c.reply;
        } else {
            EXPECT_EQ(outcome, StatsEditOutcome::OutOfRange) << c.reply;
            EXPECT_EQ(e.Fields(54, last), before) << c.reply;
            ASSERT_EQ(e.dialogs.Records().size(), 2u) << c.reply;
            EXPECT_EQ(e.dialogs.Records()[1].title, "Invalid set of stats");
        }
    }
    Editing e;
    e.Edit("1,2,3,4,5,6,7,8,-56");
    EXPECT_EQ(e.dialogs.Records()[1].text,
              "The +/- value -56 cannot be stored: it must be -55 to 200. The stats were not "
              "changed.");
    e.dialogs.ClearRecords();
    e.Edit("1,2,3,4,5,6,65280,8,9");
    EXPECT_EQ(e.dialogs.Records()[1].text,
              "The PM value 65280 cannot be stored: it must be 0 to 65279. The stats were not "
              "changed.");
}

// The edit through a real set: the window's view of a loaded team, the command, the save,
// and the values read back from the files.
TEST(EditStats, SavedEditReadsBackFromTheSet) {
    rinkwright::testing::GeneratedLeague league;
    const int team = 3;
    LoadedView view;
    ASSERT_TRUE(LoadTeam(*league.set, team, view.team).ok());
    const auto game = ReadCurrentGame(*league.set, team);
    ASSERT_TRUE(game.ok());
    ScriptedDialogs dialogs;
    // The team is loaded into the view first, since showing it reads the rows already there.
    ShowLoadedTeam(view, team, *game, dialogs);
    EXPECT_EQ(view.state.currentRow, 1);
    ASSERT_TRUE(ClickLine(view, 5, dialogs));
    ASSERT_FALSE(view.team.table[5].IsGoalie());
    // Selects last season's playoff run, fields 63 to 71 for a skater.
    view.state.statsView = 2;
    dialogs.QueueLine("12,3,4,7,1,0,16,30,-12");
    EXPECT_EQ(EditStats(view.team, view.state, view.panels, dialogs), StatsEditOutcome::Changed);
    ASSERT_TRUE(SaveTeam(*league.set, team, view.team, {}, dialogs).written);

    // A second, empty team is filled from the files, so the values cannot come from the edited
    // copy in memory.
    LoadedTeam reloaded;
    ASSERT_TRUE(LoadTeam(*league.set, team, reloaded).ok());
    std::vector<int> stored;
    for (int f = 63; f <= 71; ++f) {
        stored.push_back(reloaded.table[5].fields[static_cast<std::size_t>(f)]);
    }
    // The closing -12 shows that the sign of plus/minus survives the trip through the files.
    EXPECT_EQ(stored, (std::vector{12, 3, 4, 7, 1, 0, 16, 30, -12}));
}

} // namespace
} // namespace rinkwright
