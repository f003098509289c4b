// The real program logic on a generated league, driven through its Qt widgets.

#include "rinkwright/app/shell.h"
#include "rinkwright/app/tests/qt_fixture.h"
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/testing/whole_program_fixture.h"
#include "rinkwright/tools/demo_league.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

using namespace rinkwright;

// Sends mouse, key and menu events to the widgets, then checks what they show against the
// program's own state and the bytes in the league's files. QTest runs init and cleanup around each
// test, so every test writes its league and starts the program anew. Most tests first click the
// start-up window away, because the main window's lists are used only after that. Rows in the
// widgets count from 0, while the squad and farm arrays and the file positions count from 1.
class QtProgramTest : public qt::testing::QtProgramFixture {
    Q_OBJECT

private slots:
    void init() {
        WriteLeague();
        StartProgram();
    }
    // QTest calls this after a failed test too, so a check that returns early still stops the
    // program.
    void cleanup() { StopProgram(); }

    void clickingTheStartUpWindowShowsTheMainWindowsLists() {
        qt::FormView* front = shell->View("FRONTPG");
        QVERIFY(front != nullptr);
        QCOMPARE(front->windowTitle(), QString("Editor v1.0"));
        auto* picture = front->findChild<QLabel*>("Image1");
        QVERIFY(picture != nullptr);
        QVERIFY(!picture->pixmap().isNull());
        // The click lands on the picture, a child widget, and still has to close the whole window.
        QTest::mouseClick(picture, Qt::LeftButton);
        QVERIFY(shell->View("FRONTPG") == nullptr);

        qt::FormView* main = shell->View("MAINMENU");
        QVERIFY(main != nullptr);
        QVERIFY(main->isVisible());
        QCOMPARE(main->windowTitle(), QString("Main Menu"));
        const ui::MAINMENU& logic = *program->MainMenu();
        auto* teams = main->findChild<QComboBox*>("Combo1");
        auto* squad = main->findChild<QListWidget*>("List1");
        auto* farm = main->findChild<QComboBox*>("Combo3");
        QVERIFY(teams && squad && farm);
        QCOMPARE(teams->count(), 28);
        // The logic holds its texts as Windows-1252 bytes, so they are converted before being
        // compared with a widget's QString.
        QCOMPARE(teams->itemText(0), qt::FromWindows1252(logic.Ctl("Combo1").items[0]));
        QCOMPARE(squad->count(), 28);
        QCOMPARE(farm->count(), 64);
        QCOMPARE(squad->currentRow(), 0);
        QCOMPARE(squad->item(0)->text(), qt::FromWindows1252(logic.Ctl("List1").items[0]));
        QVERIFY(!squad->item(0)->text().isEmpty());
        QVERIFY(main->findChild<QListWidget*>("List2")->isHidden());
        QVERIFY(world->dialogs.Records().empty());
    }

    void choosingATeamAndAPlayerGoesThroughTheLogic() {
        QTest::mouseClick(shell->View("FRONTPG")->ClientArea(), Qt::LeftButton);
        qt::FormView* main = shell->View("MAINMENU");
        auto* teams = main->findChild<QComboBox*>("Combo1");
        const QString firstPlayerOfTeam0 = main->findChild<QListWidget*>("List1")->item(0)->text();
        teams->setFocus();
        QTest::keyClick(teams, Qt::Key_Down); // the user picks the next team
        QCOMPARE(program->MainMenu()->State().CurrentTeam, 1);
        auto* squad = main->findChild<QListWidget*>("List1");
        QVERIFY(squad->item(0)->text() != firstPlayerOfTeam0);

        // The rectangle is in viewport coordinates, so the click goes to the viewport and not to
        // the list itself. Item 2 is the third line, which the logic keeps as squad[3].
        const QRect line3 = squad->visualItemRect(squad->item(2));
        QTest::mouseClick(squad->viewport(), Qt::LeftButton, {}, line3.center());
        QCOMPARE(program->MainMenu()->State().CurrentRow, program->MainMenu()->Team().squad[3]);

        main->findChild<QAction*>("Option_Trade")->trigger();
        QCOMPARE(teams->count(), 26);
        QVERIFY(!main->findChild<QListWidget*>("List2")->isHidden());
        QCOMPARE(main->findChild<QLabel*>("Label43")->text(),
                 qt::FromWindows1252(program->MainMenu()->Ctl("Label43").caption));
        QVERIFY(!main->findChild<QAction*>("File")->isVisible());
    }

    void aSetWhoseFirstTeamIsDamagedOpensAndAnotherTeamCanBeChosen() {
        // Anaheim's squad line 3 points at the end of the key file, where no record is.
        const std::filesystem::path teamFile = dir->Path() / "DEMO1tem.db";
        const auto end =
            static_cast<std::uint32_t>(std::filesystem::file_size(dir->Path() / "DEMO1key.db"));
        {
            // Opening for both reading and writing keeps the rest of the file; output alone would
            // empty it. The inner block closes the stream, so the bytes are on disk before the
            // program goes on.
            std::fstream teams(teamFile, std::ios::binary | std::ios::in | std::ios::out);
            // seekp counts from 0: 99 + 4 * 2 = 107 is position 108 counted from 1, the third
            // four-byte entry of the first team.
            teams.seekp(99 + 4 * 2);
            // Three bytes, lowest first: a size of 70000 is stored as 0x70, 0x11, 0x01. The size
            // must stay below 2^24 to fit.
            const char pointer[] = {static_cast<char>(end & 0xFF),
                                    static_cast<char>((end >> 8) & 0xFF),
                                    static_cast<char>(end >> 16)};
            teams.write(pointer, 3);
        }
        // The program is already running, but the first team is loaded only on leaving the
        // start-up window, so the damage is still met.
        ClickPastStartUp();
        QVERIFY(!world->dialogs.Records().empty());
        QCOMPARE(QString::fromStdString(world->dialogs.Records().back().text),
                 QString("Anaheim could not be loaded: the squad pointer of line 3 in DEMO1tem.db "
                         "points past the end of DEMO1key.db."));
        qt::FormView* main = shell->View("MAINMENU");
        QVERIFY(main != nullptr && main->isVisible());
        auto* teams = main->findChild<QComboBox*>("Combo1");
        auto* squad = main->findChild<QListWidget*>("List1");
        QCOMPARE(teams->count(), 28);
        // No team is selected after the failed load, yet the squad list keeps its 28 lines, with
        // the first one blank.
        QCOMPARE(teams->currentIndex(), -1);
        QCOMPARE(squad->count(), 28);
        QVERIFY(squad->item(0)->text().isEmpty());

        teams->setFocus();
        // The combo box searches by the letters typed in quick succession and selects the entry
        // that starts with them.
        QTest::keyClicks(teams, "Dal"); // the user picks Dallas from the keyboard
        QCOMPARE(program->MainMenu()->LoadedTeamIndex(), std::optional<int>(5));
        QCOMPARE(teams->currentIndex(), 5);
        QCOMPARE(squad->item(0)->text(),
                 qt::FromWindows1252(program->MainMenu()->Ctl("List1").items[0]));
        QVERIFY(!squad->item(0)->text().isEmpty());
    }

    void aSpinEditShowsAtOnceAndTheSaveWritesItsByte() {
        QTest::mouseClick(shell->View("FRONTPG")->ClientArea(), Qt::LeftButton);
        qt::FormView* main = shell->View("MAINMENU");
        auto* teams = main->findChild<QComboBox*>("Combo1");
        teams->setFocus();
        QTest::keyClick(teams, Qt::Key_Down);
        QCOMPARE(program->MainMenu()->State().CurrentTeam, 1);
        auto* squad = main->findChild<QListWidget*>("List1");
        QTest::mouseClick(squad->viewport(), Qt::LeftButton, {},
                          squad->visualItemRect(squad->item(2)).center());
        auto* name = main->findChild<QLabel*>("Label48");
        // The label lacks the list line's first word: section(' ', 1) turns "7 First Last" into
        // "First Last".
        QCOMPARE(name->text(), squad->item(2)->text().section(' ', 1));

        // Speed is byte 2 of the player's attribute record: team file -> key record ->
        // attribute pointer (key bytes 37-40).
        const std::string base = dir->Path().string() + "/DEMO1";
        const std::uint64_t keyRecord = PointerAt(Read(base + "tem.db"), 795 * 1 + 100 + 4 * 2);
        const std::uint64_t speedAt = PointerAt(Read(base + "key.db"), keyRecord + 37) + 2;
        const int speed = At(Read(base + "att.db"), speedAt);
        auto* shown = main->findChild<QLabel*>("Label6");
        // The stored value is shown on a scale in steps of 5: 0 reads 25 and 15 reads 100.
        QCOMPARE(shown->text(), QString::number(25 + 5 * speed));

        QTest::mouseClick(main->findChild<QWidget*>("Spin1")->findChild<QToolButton*>("up"),
                          Qt::LeftButton);
        // Values run from 0 to 15 and wrap, so raising 15 gives 0 and the label falls from 100 to
        // 25.
        const int raised = (speed + 1) % 16;
        QCOMPARE(shown->text(), QString::number(25 + 5 * raised));
        QCOMPARE(At(Read(base + "att.db"), speedAt), speed); // not before the save

        main->findChild<QAction*>("Save_A")->trigger();
        QCOMPARE(At(Read(base + "att.db"), speedAt), raised);
        // The save must keep the chosen line and the value shown, not jump back to the first
        // player.
        QCOMPARE(squad->currentRow(), 2);
        QCOMPARE(shown->text(), QString::number(25 + 5 * raised));
        QVERIFY(world->dialogs.Records().empty());
    }

    void theNumberBoxTakesDigitsOnlyAndItsWarningCanBeRead() {
        QTest::mouseClick(shell->View("FRONTPG")->ClientArea(), Qt::LeftButton);
        qt::FormView* main = shell->View("MAINMENU");
        const ui::MAINMENU& logic = *program->MainMenu();
        auto* box = main->findChild<QLineEdit*>("Text5");
        QVERIFY(box != nullptr);
        QCOMPARE(box->palette().color(QPalette::Text), QColor(255, 0, 0));
        QCOMPARE(box->palette().color(QPalette::Base), QColor(255, 255, 255));

        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, "4");
        // The accented letter is sent with its text spelled out, as it is outside ASCII. Neither
        // it nor the x may get past the 4 already typed.
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Eacute, QString(QChar(0xE9)),
                            Qt::NoModifier);
        QTest::keyClicks(box, "x");
        QCOMPARE(box->text(), QString("4"));
        QCOMPARE(logic.Ctl("Text5").text, std::string("4"));

        // Another squad player's number: the warning, white on a dark ground.
        const PlayerRow& other = logic.Team().table[logic.Team().squad[2]];
        const QString number = QString::number(other.fields[field::kNumber]);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, number);
        // The number is confirmed with Return; the box then keeps it and changes only its colours.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), number);
        QCOMPARE(box->palette().color(QPalette::Text), QColor(255, 255, 255));
        QCOMPARE(box->palette().color(QPalette::Base), QColor(128, 0, 0));
    }

    void aTradeThroughTheWindowReachesBothTeams() {
        QTest::mouseClick(shell->View("FRONTPG")->ClientArea(), Qt::LeftButton);
        qt::FormView* main = shell->View("MAINMENU");
        main->findChild<QAction*>("Option_Trade")->trigger();
        QVERIFY(main->findChild<QAction*>("Confirm_Trade")->isVisible());
        auto* squad = main->findChild<QListWidget*>("List1");
        auto* partner = main->findChild<QListWidget*>("List2");
        auto* ownOut = main->findChild<QListWidget*>("List3");
        auto* partnerOut = main->findChild<QListWidget*>("List4");
        QVERIFY(squad && partner && ownOut && partnerOut);
        QCOMPARE(partner->count(), 28);
        const QString leaving = squad->item(1)->text();
        const QString coming = partner->item(6)->text();
        QVERIFY(!leaving.isEmpty() && !coming.isEmpty());

        // In trade mode a click moves the player to the outgoing list and leaves a blank line, so
        // the rows below keep their numbers.
        QTest::mouseClick(squad->viewport(), Qt::LeftButton, {},
                          squad->visualItemRect(squad->item(1)).center());
        QCOMPARE(ownOut->item(0)->text(), leaving);
        QVERIFY(squad->item(1)->text().isEmpty());
        QTest::mouseClick(partner->viewport(), Qt::LeftButton, {},
                          partner->visualItemRect(partner->item(6)).center());
        QCOMPARE(partnerOut->item(0)->text(), coming);
        QVERIFY(partner->item(6)->text().isEmpty());

        main->findChild<QAction*>("Confirm_Trade")->trigger();
        QVERIFY(world->dialogs.Records().empty());
        QVERIFY(program->MainMenu()->State().EditorMode);
        QVERIFY(partner->isHidden());
        QVERIFY(main->findChild<QAction*>("Option_Editor")->isChecked());
        // Anaheim's lists as reloaded: the newcomer in the first free farm entry.
        auto* farm = main->findChild<QComboBox*>("Combo3");
        // The farm players fill items 0 to kDemoFarmPlayers - 1, so the constant itself is the
        // first free item. In the loaded farm array, counted from 1, the same place is
        // kDemoFarmPlayers + 1.
        QCOMPARE(farm->itemText(rinkwright::kDemoFarmPlayers), coming);
        QVERIFY(squad->item(1)->text().isEmpty());

        // Both teams are loaded again from the set, so the checks below do not rest on what the
        // window shows.
        const SetFiles set(world->files, dir->Path().string() + "/DEMO1");
        LoadedTeam anaheim;
        LoadedTeam boston;
        QVERIFY(LoadTeam(set, 0, anaheim).ok());
        QVERIFY(LoadTeam(set, 1, boston).ok());
        auto name = [](const LoadedTeam& t, int row) {
            return qt::FromWindows1252(t.table[row].SpacedName().bytes());
        };
        // Row 0 means an empty place. List item 1 is squad[2] here, and the partner's item 6 is
        // squad[7].
        QCOMPARE(anaheim.squad[2], 0);
        QCOMPARE(name(anaheim, anaheim.farm[rinkwright::kDemoFarmPlayers + 1]), coming);
        QCOMPARE(boston.squad[7], 0);
        // Boston's farm was written as stored, the newcomer in its first free slot.
        int found = 0;
        for (int row : boston.farm.rows) {
            found += row != 0 && name(boston, row) == leaving ? 1 : 0;
        }
        // Exactly one match: a lost player gives 0, and one written twice gives 2.
        QCOMPARE(found, 1);
    }

    void theAboutWindowClosesOnAClickAndTheMainWindowComesBack() {
        QTest::mouseClick(shell->View("FRONTPG")->ClientArea(), Qt::LeftButton);
        shell->View("MAINMENU")->findChild<QAction*>("About_the_editor")->trigger();
        qt::FormView* about = shell->View("ABOUT");
        QVERIFY(about != nullptr);
        QVERIFY(shell->View("MAINMENU")->isHidden());
        QCOMPARE(about->findChild<QLabel*>("Label1")->text(),
                 QString("This is an editor for EA Sports NHL Hockey 96."));
        // The click goes to a label, and must close the window as a click on bare ground would.
        QTest::mouseClick(about->findChild<QLabel*>("Label6"), Qt::LeftButton);
        QVERIFY(shell->View("ABOUT") == nullptr);
        QVERIFY(shell->View("MAINMENU")->isVisible());
    }

private:
    static std::vector<unsigned char> Read(const std::string& path) {
        // Binary mode keeps each byte as stored. A file that cannot be opened gives an empty
        // vector, on which At throws.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // 1-based positions, as the file layouts count them.
    static int At(const std::vector<unsigned char>& file, std::uint64_t position) {
        // Position 0 wraps round to a huge index, so at() throws for it just as it does past the
        // end.
        return file.at(position - 1);
    }
    static std::uint64_t PointerAt(const std::vector<unsigned char>& file, std::uint64_t position) {
        // Lowest byte first: 0x70, 0x11, 0x01 give 112 + 256 * 17 + 65536 = 70000.
        return static_cast<std::uint64_t>(At(file, position)) +
               256u * static_cast<std::uint64_t>(At(file, position + 1)) +
               65536u * static_cast<std::uint64_t>(At(file, position + 2));
    }
};

QTEST_MAIN(QtProgramTest)
#include "qt_program_test.moc"
