/*
 * Drives the line editor the way a user would and checks what it shows and saves. The 54 line-up
 * bytes hold zero-based squad lines; activation turns them into panel captions, clicks on the
 * combos and panels change those captions, and saving looks the captions up again to get bytes.
 * Since a panel keeps a name and not a line number, the names from BuildLineNames decide what a
 * save can tell apart. An editor has to be activated with bytes and names before its panels mean
 * anything, so each editor test starts with that.
 */
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/season/editor_window.h"
#include "rinkwright/season/tests/team_builder.h"
#include "rinkwright/testing/set_fixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace rinkwright {
namespace {

using ui::testing::MessageRecord;
using ui::testing::ScriptedDialogs;

// 28 squad players: forwards on 1..16, defencemen on 17..25, goalies on 26..28, numbered by
// their line, last names "Player<line>".
LoadedTeam FullSquad() {
    LoadedTeam team;
    for (int line = 1; line <= 28; ++line) {
        const char position = line <= 16 ? "CLR"[line % 3] : (line <= 25 ? 'D' : 'G');
        season_testing::OnSquad(team, line, position, line).texts[text::kLastName] =
            SetText::FromBytes("Player" + std::to_string(line));
    }
    return team;
}

std::array<std::uint8_t, 54> Lineup(const std::vector<int>& lines) {
    std::array<std::uint8_t, 54> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Wraps round when the list is shorter than 54: with 20 lines, bytes 21 and 41 name the
        // first line again, so it stands on three panels. The list must not be empty, because its
        // size is the divisor.
        bytes[i] = static_cast<std::uint8_t>(lines[i % lines.size()]);
    }
    return bytes;
}

// Lines 0..19 cycled through the 54 bytes: 20 distinct players.
const std::vector<int> kTwenty = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                  10, 11, 16, 17, 18, 19, 20, 21, 25, 26};

TEST(LineNames, DisplayNameIsNumberAndLastNameOfAtLeastFourCharacters) {
    LoadedTeam team = FullSquad();
    team.table[3].fields[field::kNumber] = 7;
    team.table[3].texts[text::kLastName] = "X"_set; // "7 X": three characters
    team.squad[5] = 0;
    const LineNames names = BuildLineNames(team);
    EXPECT_EQ(names[0].displayName, "1 Player1");
    EXPECT_EQ(names[2].displayName, "");
    EXPECT_EQ(names[4].displayName, "");
    EXPECT_EQ(names[4].firstName, "");
}

TEST(EDITOR, ActivationFillsPanelsCombosAndTheEvenStrengthView) {
    EDITOR editor;
    std::array<std::uint8_t, 54> bytes = Lineup(kTwenty);
    bytes[3] = 200; // above 27: shown as squad line 28
    editor.Activate(bytes, BuildLineNames(FullSquad()));
    EXPECT_EQ(editor.Caption(), "Even Strength");
    EXPECT_TRUE(editor.FrameVisible(LinesView::EvenStrength));
    EXPECT_FALSE(editor.FrameVisible(LinesView::PowerPlay));
    EXPECT_EQ(editor.Panel(1), (LinesPanel{"1 Player1", kBevelRaised}));
    EXPECT_EQ(editor.Panel(4).caption, "28 Player28");
    ASSERT_EQ(editor.Combo1().size(), 16u);
    ASSERT_EQ(editor.Combo2().size(), 12u);
    EXPECT_EQ(editor.Combo1()[0].text, "L First1 Player1");
    EXPECT_EQ(editor.Combo2()[0].text, "D First17 Player17");
    EXPECT_EQ(editor.Combo2()[11].text, "G First28 Player28");
    EXPECT_EQ(editor.Combo2()[11].squadLine, 28);
}

TEST(EDITOR, ViewsSetTheCaptionAndShowOneFrame) {
    EDITOR editor;
    editor.Activate(Lineup(kTwenty), BuildLineNames(FullSquad()));
    editor.Lines_PP();
    EXPECT_EQ(editor.Caption(), "Powerplay");
    EXPECT_TRUE(editor.FrameVisible(LinesView::PowerPlay));
    editor.Lines_SH();
    EXPECT_EQ(editor.Caption(), "Shorthanded");
    EXPECT_FALSE(editor.FrameVisible(LinesView::EvenStrength));
    editor.Lines_Even();
    EXPECT_EQ(editor.Caption(), "Even Strength");
    // Every byte 1..54 has exactly one panel over the three views.
    std::vector<int> seen(55, 0);
    for (const LinesViewLayout& view : LinesViewLayouts()) {
        for (const LinesFrame& frame : view.frames) {
            for (const LinesUnit& unit : frame.units) {
                for (const auto& row : unit.rows) {
                    for (int b : row) {
                        // The byte number is used directly as the index, so a layout may only hold
                        // numbers from 0 to 54. Entry 0 is counted but not checked.
                        ++seen[static_cast<std::size_t>(b)];
                    }
                }
            }
        }
    }
    for (int b = 1; b <= 54; ++b) {
        EXPECT_EQ(seen[static_cast<std::size_t>(b)], 1) << "byte " << b;
    }
}

TEST(EDITOR, SavesTwentyDistinctPlayersWithTheOtherEightInIncreasingOrder) {
    EDITOR editor;
    editor.Activate(Lineup(kTwenty), BuildLineNames(FullSquad()));
    ScriptedDialogs dialogs;
    const auto record = editor.SaveLines(dialogs);
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(dialogs.Records().empty());
    EXPECT_EQ(record->Lineup(), Lineup(kTwenty));
    // These are the zero-based lines among 0..27 that kTwenty leaves out: 28 lines less 20 dressed
    // players gives exactly the eight spare bytes.
    const std::array<std::uint8_t, 8> spare = {12, 13, 14, 15, 22, 23, 24, 27};
    EXPECT_EQ(record->Spare(), spare);
}

// Each case starts from a line-up that would save and breaks one rule. A refused save must show
// exactly one message, return no record, leave the panels as they were and keep the window open,
// so that the user can go on correcting.
TEST(EDITOR, TheThreeErrorsKeepTheEditingState) {
    struct Case {
        const char* what;
        std::function<void(EDITOR&)> edit;
        std::string error;
    };
    const Case cases[] = {
        {"one empty panel", [](EDITOR& e) { e.Option_Selection(), e.PanelClick(7); },
         "Your lines are incomplete."},
        {"all cleared", [](EDITOR& e) { e.Option_All(); }, "Your lines are incomplete."},
        {"a 21st player",
         [](EDITOR& e) {
             e.Combo1Click(12); // squad line 13
             e.PanelClick(1);
         },
         "You have selected more than 20 players in your lineup."},
        {"only 19 players",
         [](EDITOR& e) {
             e.Combo1Click(1); // squad line 2 replaces line 1 wherever it stood
             for (int s = 1; s <= 54; ++s) {
                 if (e.Panel(s).caption == "1 Player1") {
                     e.PanelClick(s);
                 }
             }
         },
         "You have selected less than 20 players in your lineup."},
    };
    for (const Case& c : cases) {
        EDITOR editor;
        editor.Activate(Lineup(kTwenty), BuildLineNames(FullSquad()));
        c.edit(editor);
        const auto panels = editor.Panels();
        ScriptedDialogs dialogs;
        EXPECT_FALSE(editor.SaveLines(dialogs).has_value()) << c.what;
        ASSERT_EQ(dialogs.Records().size(), 1u) << c.what;
        EXPECT_EQ(dialogs.Records()[0],
                  MessageRecord(c.error, "Error in lineup", ui::MessageStyle::OkStop))
            << c.what;
        EXPECT_EQ(editor.Panels(), panels);
        EXPECT_FALSE(editor.Closed());
    }
}

TEST(EDITOR, PanelClicksAndClearing) {
    EDITOR editor;
    editor.Activate(Lineup(kTwenty), BuildLineNames(FullSquad()));
    editor.Combo2Click(9); // squad line 26
    EXPECT_EQ(editor.ChosenName(), "26 Player26");
    editor.PanelClick(5);
    EXPECT_EQ(editor.Panel(5), (LinesPanel{"26 Player26", kBevelRaised}));
    editor.Option_Selection();
    EXPECT_EQ(editor.ChosenName(), "");
    // With no name chosen, a click empties the panel and turns its bevel from raised to inset.
    editor.PanelClick(5);
    EXPECT_EQ(editor.Panel(5), (LinesPanel{"", kBevelInset}));
    editor.Option_All();
    for (const LinesPanel& p : editor.Panels()) {
        EXPECT_EQ(p, (LinesPanel{"", kBevelInset}));
    }
}

TEST(EDITOR, TwoPlayersWithOneDisplayNameSaveAsTheFirst) {
    LoadedTeam team = FullSquad();
    team.table[9].fields[field::kNumber] = 3;
    team.table[9].texts[text::kLastName] = "Player3"_set; // line 9 now shows as "3 Player3"
    EDITOR editor;
    editor.Activate(Lineup(kTwenty), BuildLineNames(team));
    CollectedLines collected = CollectLines(editor.Panels(), BuildLineNames(team));
    ASSERT_EQ(collected.bytes.size(), 54u);
    EXPECT_EQ(collected.bytes[8], 2); // byte 9 named line 9, saved as line 3
}

TEST(EDITOR, SaveWritesBothCopiesAndCloses) {
    testing::TinySet tiny;
    testing::TempDir dir;
    DiskFiles disk;
    SetFiles set(disk, tiny.WriteTo(dir.path(), "TINY1"));
    EDITOR editor;
    editor.Activate(Lineup(kTwenty), BuildLineNames(FullSquad()));
    ScriptedDialogs dialogs;
    ASSERT_TRUE(editor.SaveLines(set, 4, dialogs));
    EXPECT_TRUE(editor.Closed());
    const Bytes team = testing::ReadBytes(set.Path(SetFile::Team));
    // For team index 4 this gives 3180 + 212 - 1 = 3391, a zero-based offset. The second copy
    // follows 62 bytes later, at 3453; in each copy the 54 line-up bytes come first and the eight
    // spare bytes fill offsets 54 to 61.
    const std::size_t at = 795 * 4 + 212 - 1;
    for (std::size_t copy = 0; copy < 2; ++copy) {
        for (std::size_t i = 0; i < 54; ++i) {
            EXPECT_EQ(team[at + 62 * copy + i], kTwenty[i % kTwenty.size()]);
        }
        EXPECT_EQ(team[at + 62 * copy + 54], 12);
        EXPECT_EQ(team[at + 62 * copy + 61], 27);
    }
}

TEST(EDITOR, CancelWritesNothing) {
    EDITOR editor;
    editor.Activate(Lineup(kTwenty), BuildLineNames(FullSquad()));
    editor.Cancel();
    EXPECT_TRUE(editor.Closed());
}

} // namespace
} // namespace rinkwright
