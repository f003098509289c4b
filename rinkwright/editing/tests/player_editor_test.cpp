/*
 * Checks the click, spin and typing handlers of PlayerEditor against the row they change and the
 * panels they redraw. Each test builds an Editing, which fills row 1 and displays it once, then
 * calls a handler and compares the stored field with the text on screen. Handlers that prompt take
 * their replies from ScriptedDialogs in the order queued, so replies must be queued before the
 * click. Prompts and messages share one record list, which lets the tests check their order too.
 */
#include "rinkwright/editing/player_editor.h"
#include "rinkwright/testing/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace rinkwright {
namespace {

using ui::MessageStyle;
using ui::testing::MessageRecord;
using ui::testing::PromptRecord;
using ui::testing::ScriptedDialogs;

struct Editing {
    LoadedTeam team;
    DisplayState state;
    PlayerPanels panels;
    ScriptedDialogs dialogs;
    // Declared last because members are constructed in declaration order, and the editor is given
    // the four above it.
    PlayerEditor editor{team, state, panels, dialogs};

    // Fields not set here, such as the ratings, are relied on to start at 0. The closing
    // ShowPlayer fills the panels, so a handler starts from a displayed player.
    explicit Editing(int position = 'D') {
        PlayerRow& r = team.table[1];
        r.texts[text::kFirstName] = "Ola"_set;
        r.texts[text::kLastName] = "Berg"_set;
        r.fields[field::kPosition] = position;
        r.fields[field::kNumber] = 12;
        r.fields[field::kHeight] = 72;
        r.fields[field::kWeight] = 190;
        r.fields[field::kStatus] = 'N';
        team.squad[1] = 1;
        state.currentRow = 1;
        state.selectedSquadLine = 1;
        ShowPlayer(team, state, panels, dialogs);
    }
    PlayerRow& Row() { return team.table[1]; }
    int& Field(int f) { return Row().fields[static_cast<std::size_t>(f)]; }
};

TEST(Spin, StepsAndWrapsEveryKindOfField) {
    struct Case {
        int spin;
        int field;
        int before;
        SpinDirection direction;
        int after;
        const char* label;
        const char* shown;
    };
    using enum SpinDirection;
    // Each field wraps at its own limits: ratings 0 to 15, weight 80 to 300, height 60 to 90 and
    // fighting 0 to 13. Stepping up from 300 pounds gives 80, and stepping down from 60 inches
    // gives 90, shown as 7-6. The label shows the converted value, so a rating of 8 reads 65.
    const Case cases[] = {
        {1, 9, 15, Up, 0, "Label6", "25"},       {1, 9, 0, Down, 15, "Label6", "100"},
        {17, 27, 7, Up, 8, "Label38", "65"},     {3, 5, 300, Up, 80, "Label10", "80"},
        {3, 5, 80, Down, 300, "Label10", "300"}, {3, 5, 254, Up, 255, "Label10", "255"},
        {8, 4, 90, Up, 60, "Label20", "5-0"},    {8, 4, 60, Down, 90, "Label20", "7-6"},
        {16, 28, 13, Up, 0, "Label36", "0"},     {16, 28, 0, Down, 13, "Label36", "120"},
        {4, 12, 3, Up, 4, "Label12", "45"}, // a skater's Spin4 is Shot Power
        {9, 17, 3, Down, 2, "Label22", "35"},
    };
    for (const Case& c : cases) {
        Editing e;
        // Set without redrawing, so the expected caption can only come from the spin itself.
        e.Field(c.field) = c.before;
        e.editor.Spin(c.spin, c.direction);
        EXPECT_EQ(e.Field(c.field), c.after) << "Spin" << c.spin << " from " << c.before;
        EXPECT_EQ(e.panels[c.label].caption, c.shown) << "Spin" << c.spin;
    }
}

TEST(Spin, GoalieButtonsEditTheGoalieFields) {
    // The same buttons and labels serve other fields for a goalie: Spin4 edits field 11 instead of
    // 12, and Spin9 field 24 instead of 17. One step up from 0 shows 25 + 5 = 30.
    const std::tuple<int, int, const char*> cases[] = {
        {4, 11, "Label12"}, {5, 12, "Label14"}, {6, 14, "Label16"}, {9, 24, "Label22"}};
    for (const auto& [spin, f, label] : cases) {
        Editing e('G');
        e.editor.Spin(spin, SpinDirection::Up);
        EXPECT_EQ(e.Field(f), 1) << "Spin" << spin;
        EXPECT_EQ(e.panels[label].caption, "30") << "Spin" << spin;
    }
}

TEST(NumberBox, SpinAndTypedNumbers) {
    // The spin counts from the text in the box, not from the stored number: the row holds 12
    // throughout, yet a box of 99 goes to 1. The spin range is 1 to 99, wrapping at both ends.
    const std::tuple<const char*, SpinDirection, int> spins[] = {{"99", SpinDirection::Up, 1},
                                                                 {"1", SpinDirection::Down, 99},
                                                                 {"12", SpinDirection::Up, 13}};
    for (const auto& [box, direction, after] : spins) {
        Editing e;
        e.panels["Text5"].text = box;
        e.editor.Spin18(direction);
        EXPECT_EQ(e.Field(field::kNumber), after) << box;
        EXPECT_EQ(e.panels["Text5"].text, std::to_string(after));
    }
    // Typed text is cut to two characters and read up to the first non-digit, so 123 gives 12 and
    // 4a gives 4. Text with no leading digit gives 0, a value the spin button does not reach.
    const std::pair<const char*, int> typed[] = {{"123", 12}, {"7", 7}, {"x9", 0}, {"4a", 4}};
    for (const auto& [text, after] : typed) {
        Editing e;
        EXPECT_TRUE(e.editor.Text5_Enter(text));
        EXPECT_EQ(e.Field(field::kNumber), after) << text;
        EXPECT_EQ(e.panels["Text5"].text, std::to_string(after));
    }
    Editing e;
    // Empty text is refused and leaves the stored number as it was.
    EXPECT_FALSE(e.editor.Text5_Enter(""));
    EXPECT_EQ(e.Field(field::kNumber), 12);
}

TEST(NumberBox, RefusesANegativeNumber) {
    Editing e;
    EXPECT_FALSE(e.editor.Text5_Enter("-5"));
    EXPECT_EQ(e.Field(field::kNumber), 12);
    // The box is put back to the stored number, so the screen and the row agree after a refusal.
    EXPECT_EQ(e.panels["Text5"].text, "12");
    ASSERT_EQ(e.dialogs.Records().size(), 1u);
    EXPECT_EQ(e.dialogs.Records()[0],
              MessageRecord("A jersey number cannot be negative. The player keeps his number 12.",
                            "Number not changed", MessageStyle::OkStop));
}

TEST(NumberBox, TypingAnotherPlayersNumberWarns) {
    Editing e;
    // Player 2 joins after the fixture has drawn the panels, so the warning must come from the
    // check made on typing. Typing 45 afterwards must clear both colours again.
    e.team.table[2].fields[field::kNumber] = 44;
    e.team.squad[2] = 2;
    e.editor.Text5_Enter("44");
    EXPECT_EQ(e.panels["Text5"].foreColor, kNumberWarning);
    EXPECT_EQ(e.panels["Text5"].backColor, kNumberWarningBack);
    e.editor.Text5_Enter("45");
    EXPECT_EQ(e.panels["Text5"].foreColor, kNumberNormal);
    EXPECT_EQ(e.panels["Text5"].backColor, kNumberNormalBack);
}

TEST(WeightPrompt, HoldsTheReplyTo80Through300) {
    // The reply is read as a whole number and then held to 80 through 300, so 215.9 gives 215.
    // Cancel, empty text and text without a number all end at the lower limit of 80, which means a
    // cancelled prompt does not keep the old 190.
    const std::pair<std::optional<std::string>, int> cases[] = {
        {"500", 300}, {"12", 80}, {std::nullopt, 80}, {"", 80}, {"215.9", 215}, {"abc", 80}};
    for (const auto& [reply, after] : cases) {
        Editing e;
        e.dialogs.QueueLine(reply);
        e.editor.Label10_Click();
        EXPECT_EQ(e.Field(field::kWeight), after) << reply.value_or("(cancel)");
        EXPECT_EQ(e.panels["Label10"].caption, std::to_string(after));
        EXPECT_EQ(e.dialogs.Records().at(0),
                  PromptRecord("Input the weight of the player:", "", ""));
    }
}

TEST(Position, CyclesAndSwitchesTheCaptions) {
    // The order is D, G, C, LW, RW and back to D. Passing through G must swap the captions and
    // hide the fighting controls, and the next click must undo both.
    Editing e('D');
    e.editor.Label39_Click();
    EXPECT_EQ(e.Field(field::kPosition), 'G');
    EXPECT_EQ(e.panels["Label39"].caption, "G");
    EXPECT_EQ(e.panels["Label3"].caption, "Catches:");
    EXPECT_FALSE(e.panels["Spin16"].visible);
    EXPECT_FALSE(e.panels["Label35"].visible);
    e.editor.Label39_Click();
    EXPECT_EQ(e.Field(field::kPosition), 'C');
    EXPECT_EQ(e.panels["Label3"].caption, "Shoots:");
    EXPECT_TRUE(e.panels["Spin16"].visible);
    const char* labels[] = {"LW", "RW", "D", "G", "C"};
    for (const char* label : labels) {
        e.editor.Label39_Click();
        EXPECT_EQ(e.panels["Label39"].caption, label);
    }
    // An empty position steps as though it were a centre, so the next one is L.
    e.Field(field::kPosition) = 0;
    e.editor.Label39_Click();
    EXPECT_EQ(e.Field(field::kPosition), 'L');
}

TEST(StatusAndExperience, Cycle) {
    Editing e;
    // A status of 0 has no place in the cycle and enters it at N. From there it runs N, Y, 1 and
    // back to N.
    e.Field(field::kStatus) = 0;
    const std::pair<int, const char*> statuses[] = {
        {'N', "Player"}, {'Y', "Rookie"}, {1, "Free Agent"}, {'N', "Player"}};
    for (const auto& [code, word] : statuses) {
        e.editor.Label34_Click();
        EXPECT_EQ(e.Field(field::kStatus), code);
        EXPECT_EQ(e.panels["Label34"].caption, word);
    }
    // Experience wraps after 5: the first click reaches Superstar and the second returns to 0.
    e.Field(23) = 4;
    e.editor.Label2_Click();
    EXPECT_EQ(e.panels["Label2"].caption, "Superstar");
    e.editor.Label2_Click();
    EXPECT_EQ(e.Field(23), 0);
    EXPECT_EQ(e.panels["Label2"].caption, "Minor-leaguer");
}

TEST(Hand, TogglesBySkaterAndGoalieRules) {
    Editing skater;
    // The fixture has already drawn the panels, so a field set directly needs another ShowPlayer
    // before its caption can be checked. The click flips the stored value between 0 and 1 for both
    // positions; only the wording is reversed, with 1 meaning Right for a skater and Left for a
    // goalie.
    skater.Field(8) = 0;
    ShowPlayer(skater.team, skater.state, skater.panels, skater.dialogs);
    EXPECT_EQ(skater.panels["Label4"].caption, "Left");
    skater.editor.Hand_Click();
    EXPECT_EQ(skater.Field(8), 1);
    EXPECT_EQ(skater.panels["Label4"].caption, "Right");
    Editing goalie('G');
    goalie.Field(8) = 0;
    ShowPlayer(goalie.team, goalie.state, goalie.panels, goalie.dialogs);
    EXPECT_EQ(goalie.panels["Label4"].caption, "Right");
    goalie.editor.Hand_Click();
    EXPECT_EQ(goalie.Field(8), 1);
    EXPECT_EQ(goalie.panels["Label4"].caption, "Left");
}

TEST(Names, PromptsAndCancelRules) {
    struct Case {
        std::optional<std::string> first, last;
        const char* firstAfter;
        const char* lastAfter;
        int prompts;
    };
    // Cancelling either prompt blanks both names, even when the first had already been answered.
    // Cancelling the first also skips the second prompt, so the queued "unused" is not asked for.
    const Case cases[] = {
        {"Nils", "Dahl", "Nils", "Dahl", 2},
        {std::nullopt, "unused", "", "", 1},
        {"Nils", std::nullopt, "", "", 2},
        {"S\xC3\xB6ren", "Dahl", "S\xF6ren", "Dahl", 2}, // UTF-8 in, Windows-1252 stored
    };
    for (const Case& c : cases) {
        Editing e;
        e.dialogs.QueueLine(c.first);
        e.dialogs.QueueLine(c.last);
        e.editor.Names_Click();
        EXPECT_EQ(e.Row().texts[text::kFirstName].bytes(), c.firstAfter);
        EXPECT_EQ(e.Row().texts[text::kLastName].bytes(), c.lastAfter);
        // The captions carry the same Windows-1252 bytes as the row, not the UTF-8 of the reply.
        EXPECT_EQ(e.panels["Label47"].caption, c.firstAfter);
        EXPECT_EQ(e.panels["Label48"].caption, c.lastAfter);
        ASSERT_EQ(e.dialogs.Records().size(), static_cast<std::size_t>(c.prompts));
        EXPECT_EQ(e.dialogs.Records()[0], PromptRecord("Input the players first name(s):", "", ""));
    }
}

TEST(Names, LongNamesAreCutAndOthersRefused) {
    Editing e;
    // The first name holds 16 characters and the last name 17, so the same reply is cut after p in
    // one and after q in the other.
    e.dialogs.QueueLine("Abcdefghijklmnopqr"); // 18
    e.dialogs.QueueLine("Abcdefghijklmnopqr");
    e.editor.Names_Click();
    EXPECT_EQ(e.Row().texts[text::kFirstName].bytes(), "Abcdefghijklmnop");
    EXPECT_EQ(e.Row().texts[text::kLastName].bytes(), "Abcdefghijklmnopq");
    EXPECT_EQ(
        e.dialogs.Records()[1],
        MessageRecord("The database holds 16 characters of a first name; the rest was cut off.",
                      "Name shortened", MessageStyle::OkQuestion));
}

TEST(Names, AReplyTheRecordCannotHoldLeavesBothNamesAsTheyWere) {
    struct Case {
        std::vector<std::string> replies;
        const char* which;
        std::size_t prompts;
    };
    // Each entry queues exactly as many replies as prompts expected. A refused first name ends the
    // dialog at once, while a refused last name comes after a first name that was acceptable on
    // its own.
    const Case cases[] = {
        {{"\xE6\x9D\x8E"}, "first", 1}, // a CJK character has no Windows-1252 byte
        {{"Zo\u00EB", "\u0141ukasz"}, "last", 2},
        {{"\u00C1g\u00FAst", "M\u00FCller\u2603"}, "last", 2},
    };
    for (const Case& c : cases) {
        Editing refused;
        for (const std::string& reply : c.replies) {
            refused.dialogs.QueueLine(reply);
        }
        EXPECT_FALSE(refused.editor.Names_Click()) << c.replies.back();
        // The first name must be unchanged even when only the last was refused, so nothing may be
        // stored until both replies have been converted.
        EXPECT_EQ(refused.Row().texts[text::kFirstName].bytes(), "Ola");
        EXPECT_EQ(refused.Row().texts[text::kLastName].bytes(), "Berg");
        EXPECT_EQ(refused.panels["Label47"].caption, "Ola");
        EXPECT_EQ(refused.panels["Label48"].caption, "Berg");
        const auto& records = refused.dialogs.Records();
        // The prompts are followed by a single message, which is therefore the last record.
        ASSERT_EQ(records.size(), c.prompts + 1);
        EXPECT_EQ(records.back(),
                  MessageRecord("The " + std::string(c.which) +
                                    " name uses characters the database cannot store; the names "
                                    "were not changed.",
                                "Name not changed", MessageStyle::OkStop));
    }
}

} // namespace
} // namespace rinkwright
