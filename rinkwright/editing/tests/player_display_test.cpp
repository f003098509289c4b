/*
 * Checks with GoogleTest how a player row turns into captions, colours and visibility on the
 * panels. The panel tests build a Shown, change fields in its rows, call Show and read the
 * controls back by name, while the fixed tables and the small text functions are called directly.
 * Showing a player is not read-only: ShowPlayer writes corrected values into the row, so some
 * tests examine the row as well as the panels afterwards. Message boxes land in ScriptedDialogs,
 * whose records are compared at the end.
 */
#include "rinkwright/editing/fixed_tables.h"
#include "rinkwright/editing/player_display.h"
#include "rinkwright/testing/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace rinkwright {
namespace {

using ui::testing::ScriptedDialogs;

// A loaded team with one skater on line 1 and one goalie on line 26.
struct Shown {
    LoadedTeam team;
    DisplayState state;
    PlayerPanels panels;
    ScriptedDialogs dialogs;

    Shown() {
        PlayerRow& s = team.table[1];
        s.texts[text::kFirstName] = "Ola"_set;
        s.texts[text::kLastName] = "Berg"_set;
        s.fields[field::kPosition] = 'D';
        s.fields[field::kNumber] = 4;
        s.fields[field::kHeight] = 73;
        s.fields[field::kWeight] = 190;
        s.fields[field::kStatus] = 'N';
        s.fields[8] = 1;
        s.fields[28] = 7;
        team.squad[1] = 1;
        PlayerRow& g = team.table[26];
        // The goalie starts as a full copy of the skater, so both rows hold 1 in field 8 and 7 in
        // field 28. Tests can then show that the same stored value reads differently by position.
        g = s;
        g.fields[field::kPosition] = 'G';
        g.fields[field::kNumber] = 30;
        team.squad[26] = 26;
        state.currentRow = 1;
        state.selectedSquadLine = 1;
        state.statsView = 1;
    }
    PlayerRow& Row() { return team.table[state.currentRow]; }
    void Show(int row) {
        state.currentRow = row;
        ShowPlayer(team, state, panels, dialogs);
    }
    const std::string& Caption(std::string_view name) { return panels[name].caption; }
};

TEST(FixedTables, HoldTheirTexts) {
    EXPECT_EQ(InjuryText(1), "a bruised shoulder");
    EXPECT_EQ(InjuryText(67), "a fractured scull");
    EXPECT_EQ(InjuryText(99), "putting the game in disrepute");
    // Injury kinds run from 1 to 99, and an index just outside either end gives an empty text.
    // ExperienceWord does the same past its last word at 5.
    EXPECT_EQ(InjuryText(0), "");
    EXPECT_EQ(InjuryText(100), "");
    EXPECT_EQ(ExperienceWord(5), "Superstar");
    EXPECT_EQ(ExperienceWord(6), "");
    // Counts retired numbers per team, with team indexes 0 to 27. Twenty teams have at least one,
    // and the last two, 26 and 27, have none, which the number check further down relies on.
    int perTeam[28] = {};
    for (const RetiredNumber& r : RetiredNumbers) {
        ++perTeam[r.team];
    }
    int teams = 0;
    for (int n : perTeam) {
        teams += n > 0 ? 1 : 0;
    }
    EXPECT_EQ(teams, 20);
    EXPECT_EQ(perTeam[1], 7);
    EXPECT_EQ(perTeam[11], 7);
    EXPECT_EQ(perTeam[26] + perTeam[27], 0);
}

TEST(ShowPlayer, HeightAndRatingTexts) {
    // Feet and remaining inches come from dividing by 12: 71 is 5 * 12 + 11, so it shows as 5-11.
    const std::pair<int, const char*> heights[] = {
        {73, "6-1"}, {60, "5-0"}, {90, "7-6"}, {72, "6-0"}, {71, "5-11"}};
    for (const auto& [inches, shown] : heights) {
        EXPECT_EQ(HeightText(inches), shown) << inches;
    }
    // A rating is shown as 25 + 5 * value, so the stored range 0 to 15 covers 25 to 100.
    EXPECT_EQ(RatingText(0), "25");
    EXPECT_EQ(RatingText(15), "100");
    // Fighting values repeat after seven levels of 20 each: 9 is level 2 and shows 40, while 7 is
    // level 0 again and shows 0.
    const std::pair<int, int> fighting[] = {{0, 0}, {6, 120}, {7, 0}, {13, 120}, {9, 40}};
    for (const auto& [v, shown] : fighting) {
        EXPECT_EQ(FightingShown(v), shown) << v;
    }
}

TEST(ShowPlayer, AvailabilityLineAndExpiry) {
    // lastGame is the last game the injury lasts through, and lastGameAfter is what the field must
    // hold once the text has been made.
    struct Case {
        int lastGame;
        int currentGame;
        int kind;
        const char* text;
        int lastGameAfter;
    };
    // The games left are lastGame minus currentGame, so 15 against 10 gives 5, and a single game
    // takes the singular. Once nothing is left the stored game is reset to 0. The season wording
    // does not follow from the games left alone: 120 - 30 is 90 games and gets it, yet 112 - 0 is
    // counted out.
    const Case cases[] = {
        {0, 10, 16, "Available", 0},
        {10, 10, 16, "Available", 0}, // the injury is over once its game is played
        {4, 10, 16, "Available", 0},
        {11, 10, 16, "Out 1 game with a broken nose.", 11},
        {15, 10, 90, "Out 5 games with a fighting incident.", 15},
        {120, 30, 81, "Out for the season with a torn ACL.", 120},
        {112, 0, 8, "Out 112 games with flu.", 112},
    };
    for (const Case& c : cases) {
        PlayerRow row;
        row.fields[field::kInjury] = c.lastGame;
        // Field 16 holds the injury kind, which picks the text from the injury table.
        row.fields[16] = c.kind;
        EXPECT_EQ(InjuryStatusText(row, c.currentGame), c.text) << c.lastGame;
        EXPECT_EQ(row.fields[field::kInjury], c.lastGameAfter);
    }
}

TEST(ShowPlayer, FillsIdentityAndAttributeLabels) {
    Shown s;
    // Gives neighbouring fields different values, so a label wired to the wrong field shows a
    // different number. Field 17 becomes 8 and shows 25 + 40 = 65.
    for (int f = 9; f <= 27; ++f) {
        s.Row().fields[static_cast<std::size_t>(f)] = f - 9; // 0..15 and beyond
    }
    // Replaces the 14 from the loop, which lies beyond the experience words, with 2 for Grinder.
    s.Row().fields[23] = 2;
    s.Show(1);
    EXPECT_EQ(s.Caption("Label47"), "Ola");
    EXPECT_EQ(s.Caption("Label48"), "Berg");
    EXPECT_EQ(s.panels["Text5"].text, "4");
    EXPECT_EQ(s.Caption("Label39"), "D");
    EXPECT_EQ(s.Caption("Label4"), "Right");
    EXPECT_EQ(s.Caption("Label6"), "25");   // field 9 = 0
    EXPECT_EQ(s.Caption("Label12"), "40");  // skater: field 12 = 3
    EXPECT_EQ(s.Caption("Label14"), "45");  // field 13
    EXPECT_EQ(s.Caption("Label22"), "65");  // field 17 = 8
    EXPECT_EQ(s.Caption("Label38"), "115"); // field 27 = 18, shown as it is
    EXPECT_EQ(s.Caption("Label10"), "190");
    EXPECT_EQ(s.Caption("Label20"), "6-1");
    EXPECT_EQ(s.Caption("Label34"), "Player");
    EXPECT_EQ(s.Caption("Label2"), "Grinder");
    // The experience word is written even while its label is hidden for this player.
    EXPECT_FALSE(s.panels["Label2"].visible);
    EXPECT_EQ(s.Caption("Label36"), "0"); // fighting 7 is level 0
}

TEST(ShowPlayer, CorrectsTheShownRow) {
    struct Case {
        int line;
        int position, experience, height, weight;
        int positionAfter, experienceAfter, heightAfter, weightAfter;
        const char* positionLabel;
        const char* heightText;
    };
    const Case cases[] = {
        {1, 'C', 9, 0, 0, 'C', 5, 73, 200, "C", "6-1"},
        {3, 0, 3, 70, 180, 'C', 3, 70, 180, "C", "5-10"},
        {27, 0, 5, 75, 0, 'G', 5, 75, 200, "G", "6-3"},
    };
    for (const Case& c : cases) {
        Shown s;
        // A reference into the table, so the checks after Show see the corrections made in place.
        PlayerRow& r = s.team.table[0];
        r.texts[text::kFirstName] = "Left over"_set;
        r.fields[field::kPosition] = c.position;
        r.fields[23] = c.experience;
        r.fields[field::kHeight] = c.height;
        r.fields[field::kWeight] = c.weight;
        s.state.selectedSquadLine = c.line;
        s.Show(0);
        EXPECT_EQ(r.fields[field::kPosition], c.positionAfter) << c.line;
        EXPECT_EQ(r.fields[23], c.experienceAfter);
        EXPECT_EQ(r.fields[field::kHeight], c.heightAfter);
        EXPECT_EQ(r.fields[field::kWeight], c.weightAfter);
        EXPECT_EQ(s.Caption("Label39"), c.positionLabel);
        EXPECT_EQ(s.Caption("Label20"), c.heightText);
        // A row without a position has no player, so no name either.
        EXPECT_EQ(s.Caption("Label47"), c.position == 0 ? "" : "Left over");
    }
}

TEST(ShowPlayer, GoalieCaptionsHideSkaterCellsUntilASkaterIsShown) {
    Shown s;
    s.Show(26);
    const std::pair<const char*, const char*> goalie[] = {
        {"Label3", "Catches:"},     {"Label5", "Glove Left:"},   {"Label7", "Glove Right:"},
        {"Label11", "Stick Left:"}, {"Label13", "Stick Right:"}, {"Label15", "Speed:"},
        {"Label17", "Agility:"},    {"Label21", "Puckcontrol:"}};
    for (const auto& [label, caption] : goalie) {
        EXPECT_EQ(s.Caption(label), caption);
    }
    const char* skaterOnly[] = {"Label27", "Label28", "Label29", "Label30", "Label31",
                                "Label32", "Label35", "Label36", "Label37", "Label38",
                                "Spin12",  "Spin13",  "Spin14",  "Spin16",  "Spin17"};
    for (const char* cell : skaterOnly) {
        EXPECT_FALSE(s.panels[cell].visible) << cell;
    }
    EXPECT_EQ(s.Caption("Label4"), "Left"); // a goalie's 1 is the left hand
    // The same panels are reused, so showing a skater must restore both the captions and the
    // visibility that the goalie took away.
    s.Show(1);
    EXPECT_EQ(s.Caption("Label3"), "Shoots:");
    EXPECT_EQ(s.Caption("Label21"), "Passing:");
    for (const char* cell : skaterOnly) {
        EXPECT_TRUE(s.panels[cell].visible) << cell;
    }
}

TEST(ShowField, RewritesOnlyItsLabelWithoutCorrections) {
    Shown s;
    s.Show(26);
    // The fields are changed behind the panels' back after a full display, so only the ShowField
    // calls can bring the new values to the labels.
    s.Row().fields[12] = 4;
    s.Row().fields[field::kHeight] = 0;
    ShowField(s.Row(), 12, s.panels);
    EXPECT_EQ(s.Caption("Label14"), "45"); // a goalie's field 12 is Stick Right
    ShowField(s.Row(), field::kHeight, s.panels);
    // ShowPlayer would have turned this 0 into 73. ShowField shows the raw value and leaves the
    // row alone.
    EXPECT_EQ(s.Caption("Label20"), "0-0");
    EXPECT_EQ(s.Row().fields[field::kHeight], 0);
}

TEST(CheckNumber, WarnsOfDuplicatesAndRetiredNumbers) {
    struct Case {
        int team;
        int number;
        int otherNumber;
        bool warning;
        bool notice;
    };
    // A number warns if it is retired by the current team or worn by another player in the squad,
    // but the notice frame appears only for a retired one. Team 26 has no retired numbers, so 4
    // passes there.
    const Case cases[] = {
        {1, 4, 30, true, true},   // Boston retired 4
        {0, 4, 30, false, false}, // Anaheim did not
        {0, 30, 30, true, false}, // the goalie on line 26 wears 30 too
        {26, 4, 30, false, false},
    };
    for (const Case& c : cases) {
        Shown s;
        s.state.currentTeam = c.team;
        s.Row().fields[field::kNumber] = c.number;
        s.team.table[26].fields[field::kNumber] = c.otherNumber;
        s.Show(1);
        EXPECT_EQ(s.panels["Text5"].foreColor, c.warning ? kNumberWarning : kNumberNormal)
            << c.team << " " << c.number;
        // White warning text on a dark ground, red text on white otherwise.
        EXPECT_EQ(s.panels["Text5"].backColor,
                  c.warning ? (ui::Color{128, 0, 0}) : (ui::Color{255, 255, 255}))
            << c.team << " " << c.number;
        EXPECT_EQ(s.panels["Frame3D5"].visible, c.notice);
        if (c.notice) {
            EXPECT_EQ(s.Caption("Label46"), "It belonged to Bobby Orr 1966-76.");
            EXPECT_EQ(s.Caption("Frame3D5"), "This number is retired");
        }
    }
}

TEST(ShowStatistics, SkaterViewsCycleWithClicks) {
    Shown s;
    // Last season's figures start at field 54 and the current season's at field 29, nine columns
    // each. The values 1 to 9 and 10 to 18 tell the two blocks apart.
    for (int i = 0; i < 9; ++i) {
        s.Row().fields[static_cast<std::size_t>(54 + i)] = i + 1;
        s.Row().fields[static_cast<std::size_t>(29 + i)] = 10 + i;
    }
    // Field 62 is the ninth column, plus/minus, and tests a negative value in a fixed-width
    // column.
    s.Row().fields[62] = -3;
    s.Show(1);
    EXPECT_EQ(s.Caption("Frame3D4"), "95-96 Season Stats");
    EXPECT_EQ(s.Caption("Label40"), "GP   G   A   P  PP SH  PM   S +/-");
    EXPECT_EQ(s.Caption("Label41"), " 1   2   3   4   5  6   7   8  -3");
    const char* captions[] = {"95-96 Season Playoff Stats", "Current Season Stats",
                              "Current Season Playoff Stats", "95-96 Season Stats"};
    // Starting from view 1, four clicks pass through views 2, 3 and 4 and return to 1.
    for (const char* caption : captions) {
        StatsPanel_Click(s.team, s.state, s.panels, s.dialogs);
        EXPECT_EQ(s.Caption("Frame3D4"), caption);
    }
    EXPECT_EQ(s.state.statsView, 1);
    s.state.statsView = 3;
    // The view is passed as an argument, so this call draws view 3 without a click.
    ShowStatistics(s.Row(), 3, s.panels, s.dialogs);
    EXPECT_EQ(s.Caption("Label41"), "10  11  12  13  14 15  16  17  18");
    EXPECT_TRUE(s.dialogs.Records().empty());
}

TEST(ShowStatistics, GoalieAveragesAndPercentages) {
    struct Case {
        int gaa, save;
        const char* gaaColumn;  // 5 wide
        const char* saveColumn; // 6 wide
    };
    // The average is stored in hundredths and the save percentage in thousandths, so 345 shows
    // 3.45 and 905 shows .905. An average of 1000 loses its last decimal and shows 10.0, which
    // keeps a blank between the columns.
    const Case cases[] = {
        {300, 905, " 3.00", "  .905"}, {345, 900, " 3.45", "  .900"}, {50, 1000, " 0.50", " 1.000"},
        {5, 0, " 0.05", "  .000"},     {350, 950, " 3.50", "  .950"}, {1000, 9, " 10.0", "  .009"},
    };
    for (const Case& c : cases) {
        Shown s;
        PlayerRow& g = s.team.table[26];
        g.fields[54 + 8] = c.gaa;
        g.fields[54 + 10] = c.save;
        s.Show(26);
        EXPECT_EQ(s.Caption("Label40"), "GP  W  L  T SO EN  MIN  GA  GAA   SA    S%");
        const std::string line = s.Caption("Label41");
        // Stops here if the line is short, because substr throws when its start lies past the end.
        ASSERT_EQ(line.size(), 42u);
        EXPECT_EQ(line.substr(26, 5), c.gaaColumn) << c.gaa;
        EXPECT_EQ(line.substr(36, 6), c.saveColumn) << c.save;
    }
}

TEST(ShowStatistics, TooWideValueShowsXAndTheMessage) {
    Shown s;
    s.Row().fields[54 + 6] = 12345; // penalty minutes
    s.Show(1);
    // Penalty minutes take four characters from offset 21, after columns of 2, 4, 4, 4, 4 and 3.
    // Five digits do not fit, so an X stands in their place and the rest of the line keeps its
    // alignment.
    EXPECT_EQ(s.Caption("Label41").substr(21, 4), "   X");
    ASSERT_EQ(s.dialogs.Records().size(), 1u);
    EXPECT_EQ(s.dialogs.Records()[0],
              ui::testing::MessageRecord("This player has an invalid set of stats. You should "
                                         "enter a new set of stats to correct the error.",
                                         "Invalid set of stats", ui::MessageStyle::OkStop));
}

} // namespace
} // namespace rinkwright
