/*
 * Drives the injury report window through its public calls and checks what it shows and prints. A
 * test fills an InjuryLists, builds an INJURY on it, calls Load, and then switches between the two
 * views or prints. The window works on the caller's lists themselves, so text it adds can be read
 * back from them afterwards. Printing takes its file name from scripted dialogs, whose reply has
 * to be queued before the call, and writes through a FileAccess onto the real disk.
 */
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/season/injury_window.h"
#include "rinkwright/testing/generated_league.h"
#include "rinkwright/testing/scripted_dialogs.h"
#include "rinkwright/testing/set_fixture.h"

#include <gtest/gtest.h>

namespace rinkwright {
namespace {

using ui::testing::PromptRecord;
using ui::testing::ScriptedDialogs;

// Numbers the entries from 0 and gives the two lists different prefixes, so an expected line such
// as "all 0" also proves which view is showing.
InjuryLists ListsOf(int latest, int all) {
    InjuryLists lists;
    for (int i = 0; i < latest; ++i) {
        lists.AddLatest("latest " + std::to_string(i));
    }
    for (int i = 0; i < all; ++i) {
        lists.AddAll("all " + std::to_string(i));
    }
    return lists;
}

TEST(INJURY, HeightsGrowBy192UpToTwelveLines) {
    struct Case {
        int lines, listHeight, windowHeight;
    };
    // The list is 24 + 192 per line high and the window 1400 more: 2 lines give 24 + 384 = 408 and
    // 1808. From 12 lines on the height stays at 24 + 2304 = 2328, which is why 20 lines expect
    // the same figures as 12.
    const Case cases[] = {{1, 216, 1616}, {2, 408, 1808}, {12, 2328, 3728}, {20, 2328, 3728}};
    for (const Case& c : cases) {
        InjuryLists lists = ListsOf(c.lines, 0);
        INJURY window(lists);
        window.Load();
        EXPECT_EQ(window.List1().size(), static_cast<std::size_t>(c.lines));
        EXPECT_EQ(window.List1Height(), c.listHeight) << c.lines;
        EXPECT_EQ(window.WindowHeight(), c.windowHeight) << c.lines;
        EXPECT_TRUE(window.LatestChecked());
        EXPECT_EQ(window.CentreRequests(), 1);
    }
}

TEST(INJURY, AllAfterALongLatestListKeepsTheLargerHeight) {
    InjuryLists lists = ListsOf(20, 1);
    INJURY window(lists);
    window.Load();
    // One line alone would need a height of 216, but the 20 latest lines have already grown the
    // list to 2328 and changing the view does not shrink it.
    window.All_Injuries();
    EXPECT_TRUE(window.AllChecked());
    ASSERT_EQ(window.List1().size(), 1u);
    EXPECT_EQ(window.List1()[0], "all 0");
    EXPECT_EQ(window.List1Height(), 2328);
    EXPECT_EQ(window.WindowHeight(), 3728);
    EXPECT_EQ(window.CentreRequests(), 1); // not centred again
    window.Latest_Injuries();
    EXPECT_EQ(window.List1Height(), 2328);
    window.All_Injuries();
    EXPECT_EQ(window.List1Height(), 2328);
}

TEST(INJURY, NoInjuriesIsSaidAndStaysInTheList) {
    InjuryLists lists;
    INJURY window(lists);
    window.Load();
    ASSERT_EQ(window.List1().size(), 1u);
    EXPECT_EQ(window.List1()[0], "No injuries to report");
    // The placeholder is written into the caller's list and not only shown, so whoever reads the
    // lists after the window sees it too.
    EXPECT_EQ(lists.latest.front(), "No injuries to report");
    window.All_Injuries();
    EXPECT_EQ(window.List1()[0], "No injuries to report");
    EXPECT_EQ(lists.all.front(), "No injuries to report");
}

TEST(INJURY, PrintWritesTheShownListUnderTheHeader) {
    testing::TempDir dir;
    DiskFiles disk;
    InjuryLists lists;
    INJURY window(lists);
    window.Load();
    ScriptedDialogs dialogs;
    const std::string path = (dir / "late.txt").string();
    // The typed path differs from the proposed name "inj_late.txt", and the file is then read from
    // the typed one, so the reply decides where the report goes.
    dialogs.QueueLine(path);
    window.Print_Injuries(dialogs, disk, nullptr);
    ASSERT_EQ(dialogs.Records().size(), 1u);
    EXPECT_EQ(dialogs.Records()[0],
              PromptRecord("Input filename:", "Print Injuries", "inj_late.txt"));
    const Bytes written = testing::ReadBytes(path);
    EXPECT_EQ(std::string(written.begin(), written.end()),
              "NHL injury report\r\n\r\nLatest injuries\r\n\r\n"
              "T   Name                   G  Injury\r\n" +
                  std::string(53, '-') + "\r\nNo injuries to report\r\n\r\nRinkwright v1.0\r\n");
    EXPECT_EQ(window.ListIndex(), 0);

    window.All_Injuries();
    // An empty reply stands for a prompt that was given no name. The report text is still built
    // for the view now showing, which the last check relies on.
    dialogs.QueueLine(std::nullopt);
    window.Print_Injuries(dialogs, disk, nullptr);
    EXPECT_EQ(dialogs.Records()[1],
              PromptRecord("Input filename:", "Print Injuries", "inj_all.txt"));
    EXPECT_NE(window.ReportText().find("All injuries"), std::string::npos);
}

TEST(INJURY, AReportThatCannotBeWrittenIsSaid) {
    InjuryLists lists = ListsOf(1, 0);
    INJURY window(lists);
    window.Load();
    DiskFiles disk;
    ScriptedDialogs dialogs;
    dialogs.QueueLine("/nonexistent-directory/inj_late.txt");
    window.Print_Injuries(dialogs, disk, nullptr);
    // The first record is the prompt for the name, the second the message about the failed write.
    ASSERT_EQ(dialogs.Records().size(), 2u);
    EXPECT_EQ(dialogs.Records()[1].title, "Print Injuries");
    EXPECT_EQ(dialogs.Records()[1].style, ui::MessageStyle::OkStop);
}

TEST(INJURY, TheReportIsNeverWrittenOverAFileOfTheOpenSet) {
    rinkwright::testing::GeneratedLeague league;
    InjuryLists lists = ListsOf(3, 0);
    INJURY window(lists);
    window.Load();
    // The same window prints in both passes, but the dialogs are new each time, so the count of
    // two records starts from nothing for each file.
    for (SetFile file : {SetFile::Team, SetFile::Attribute}) {
        const std::filesystem::path target = league.set->Path(file);
        const Bytes before = testing::ReadBytes(target);
        ScriptedDialogs dialogs;
        dialogs.QueueLine(target.string());
        window.Print_Injuries(dialogs, league.files, league.set.get());
        ASSERT_EQ(dialogs.Records().size(), 2u);
        EXPECT_EQ(dialogs.Records()[1].title, "Print Injuries");
        EXPECT_EQ(dialogs.Records()[1].style, ui::MessageStyle::OkStop);
        // Comparing the bytes shows that the refusal comes before the target is opened for
        // writing; a message given after truncating the file would fail here.
        EXPECT_EQ(testing::ReadBytes(target), before);
    }
}

TEST(INJURY, EntriesTheListsCouldNotKeepAreCounted) {
    // The list keeps 100 entries and counts the rest: 103 added give 100 lines plus one line for
    // the 3 left over, 101 in all.
    InjuryLists lists = ListsOf(103, 0);
    INJURY window(lists);
    window.Load();
    ASSERT_EQ(window.List1().size(), 101u);
    EXPECT_EQ(window.List1().back(), "(3 more not listed)");
}

TEST(INJURY, MainMenuCloses) {
    InjuryLists lists;
    INJURY window(lists);
    EXPECT_EQ(window.Caption(), "Injury Report");
    EXPECT_EQ(window.Label1(), "T   Name                   G  Injury");
    window.Main_Menu();
    EXPECT_TRUE(window.Closed());
}

} // namespace
} // namespace rinkwright
