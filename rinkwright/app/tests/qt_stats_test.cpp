// The statistics and standings windows opened through the main window's real menu, their
// widgets driven as a user drives them.

#include "rinkwright/app/shell.h"
#include "rinkwright/app/tests/qt_fixture.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/testing/whole_program_fixture.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <memory>

using namespace rinkwright;

// Qt Test runs init, one private slot, then cleanup, so each test drives its own freshly started
// program. The tests act on the widgets and then compare them with the form of the same name held
// by the program. Expected rows and captions come from that form, so few figures of the league
// data need to be written here.
class QtStatsTest : public qt::testing::QtProgramFixture {
    Q_OBJECT

private slots:
    void init() { OpenMainWindow(); }
    // Qt Test calls this even when a QVERIFY has returned early from the test, so a failed test
    // does not leave its program running for the next one.
    void cleanup() { StopProgram(); }

    void theStatisticsWindowSortsAndReturns() {
        qt::FormView* main = shell->View("MAINMENU");
        QVERIFY(main != nullptr);
        main->findChild<QAction*>("View_Stats")->trigger();
        qt::FormView* stats = shell->View("STATS");
        QVERIFY(stats != nullptr);
        QVERIFY(stats->isVisible());
        QVERIFY(main->isHidden());
        // The form is held by reference and read again after each menu action, so every comparison
        // sees its present contents. It is not used once Main_Menu has closed the window.
        const ui::Form& logic = *program->Windows().Find("STATS");
        QCOMPARE(stats->windowTitle(), QString("Current Season Statistics"));
        // The form keeps its text as Windows-1252 bytes, which have to be decoded before they can
        // equal a QString.
        QCOMPARE(stats->findChild<QLabel*>("Label1")->text(),
                 qt::FromWindows1252(logic.Ctl("Label1").caption));

        auto* skaters = stats->findChild<QListWidget*>("List1");
        auto* goalies = stats->findChild<QListWidget*>("List3");
        QVERIFY(skaters != nullptr && goalies != nullptr);
        const QStringList byPoints = Items(skaters);
        // A list of one or two rows could pass the sorting checks below by chance.
        QVERIFY(byPoints.size() > 10);
        QCOMPARE(byPoints, Texts(logic.Ctl("List1").items));

        stats->findChild<QAction*>("Sort_plajer")->trigger();
        // The list pointer found earlier is used again, so a sort has to refill the same widget
        // and not replace it.
        const QStringList byNumber = Items(skaters);
        QCOMPARE(byNumber, Texts(logic.Ctl("List1").items));
        // Without this a sort command that did nothing could still match the form, as both would
        // keep the old order.
        QVERIFY(byNumber != byPoints);
        QCOMPARE(byNumber.size(), byPoints.size());
        // The first word of each row is compared as a number, highest first, with ties allowed: 27
        // before 9 passes, though as text "27" would come before "9" in rising order. A row that
        // starts with a space would give an empty word, which toInt reads as 0.
        for (int i = 1; i < byNumber.size(); ++i) {
            QVERIFY(byNumber[i - 1].section(' ', 0, 0).toInt() >=
                    byNumber[i].section(' ', 0, 0).toInt());
        }
        stats->findChild<QAction*>("Sort_goagaa")->trigger();
        QCOMPARE(Items(goalies), Texts(logic.Ctl("List3").items));
        // Forms measure in twips, 1440 to the inch, so at 96 dots per inch 15 twips make one pixel
        // and a height of 3000 becomes 200. The check holds only for a shell opened at that same
        // density.
        QCOMPARE(goalies->geometry().height(),
                 ui::TwipsToPixels(logic.Ctl("List3").rect.height, 96.0));

        stats->findChild<QAction*>("Main_Menu")->trigger();
        // Leaving the window unloads its view, so the lookup gives null, whereas the main window
        // was merely hidden and comes back.
        QVERIFY(shell->View("STATS") == nullptr);
        QVERIFY(shell->View("MAINMENU")->isVisible());
        // An empty record shows that no step of the test raised a message box.
        QVERIFY(world->dialogs.Records().empty());
    }

    void theStandingsWindowStepsThroughTheDaysAndShowsTheConferences() {
        shell->View("MAINMENU")->findChild<QAction*>("View_Standings")->trigger();
        qt::FormView* view = shell->View("TEAMSTAT");
        QVERIFY(view != nullptr);
        QVERIFY(view->isVisible());
        QCOMPARE(view->windowTitle(), QString("Current NHL Standings"));
        const ui::Form& logic = *program->Windows().Find("TEAMSTAT");
        auto* schedule = view->findChild<QGroupBox*>("Frame3D1");
        auto* date = view->findChild<QLabel*>("Label3");
        auto* games = view->findChild<QLabel*>("Label1");
        auto* bar = view->findChild<QScrollBar*>("HScroll1");
        // findChild gives null for a name or type that does not match, so all four are checked
        // before the first is used.
        QVERIFY(schedule && date && games && bar);
        QVERIFY(schedule->isVisible());
        QCOMPARE(schedule->title(), QString::fromStdString(logic.Ctl("Frame3D1").caption));
        // The opening day and position are kept as the reference for the step forward and the step
        // back.
        const QString firstDay = date->text();
        QCOMPARE(firstDay, QString::fromStdString(logic.Ctl("Label3").caption));
        const int c0 = bar->value();
        QCOMPARE(c0, logic.Ctl("HScroll1").value);

        // The scroll bar's right arrow: the first game of the next day.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 4, bar->height() / 2));
        // Only the direction is checked, because the size of the jump depends on how many games
        // are left on the day.
        QVERIFY(bar->value() > c0);
        QCOMPARE(bar->value(), logic.Ctl("HScroll1").value);
        QVERIFY(date->text() != firstDay);
        QCOMPARE(date->text(), QString::fromStdString(logic.Ctl("Label3").caption));
        // The form breaks its lines with CR LF and the label with LF alone, so the caption is
        // brought to the label's form first.
        QCOMPARE(games->text(),
                 QString::fromStdString(logic.Ctl("Label1").caption).replace("\r\n", "\n"));
        // And back by the left arrow: the last game of the day before, the first day again.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(4, bar->height() / 2));
        QCOMPARE(date->text(), firstDay);
        // Stepping back need not end on the starting game. If the first day holds games 10 to 14
        // and the window opened on 12, the right arrow leads to 15 and the left one to 14, which
        // is past 12 but on the same day.
        QVERIFY(bar->value() >= c0);

        view->findChild<QAction*>("View_Eastern")->trigger();
        auto* east = view->findChild<QGroupBox*>("Frame3D2");
        QVERIFY(east->isVisible());
        // One frame takes the place of another in the same window, so each switch is checked from
        // both sides, the frame shown and the frame put away.
        QVERIFY(schedule->isHidden());
        QCOMPARE(east->title(), QString("Eastern Conference"));
        const QString northeast = view->findChild<QLabel*>("Label4")->text();
        // Six breaks mean seven lines, or six that each end in a break.
        QCOMPARE(northeast.count('\n'), 6);
        QCOMPARE(northeast,
                 QString::fromStdString(logic.Ctl("Label4").caption).replace("\r\n", "\n"));
        view->findChild<QAction*>("View_Western")->trigger();
        QVERIFY(east->isHidden());
        QVERIFY(view->findChild<QGroupBox*>("Frame3D3")->isVisible());

        view->findChild<QAction*>("Main_Menu")->trigger();
        QVERIFY(shell->View("TEAMSTAT") == nullptr);
        QVERIFY(shell->View("MAINMENU")->isVisible());
        QVERIFY(world->dialogs.Records().empty());
    }

private:
    // Copies the row texts out in order, so that a list can be compared with its own earlier state
    // after a sort has refilled it.
    static QStringList Items(const QListWidget* list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) {
            items << list->item(i)->text();
        }
        return items;
    }
    // Decodes form rows the way the captions are decoded, to give a list that compares directly
    // with the result of Items.
    static QStringList Texts(const std::vector<std::string>& lines) {
        QStringList texts;
        for (const std::string& line : lines) {
            texts << qt::FromWindows1252(line);
        }
        return texts;
    }
};

// Supplies main and the application object. The moc output is included after it because the
// Q_OBJECT class is declared in a source file, and its meta-object code has to be compiled along
// with it.
QTEST_MAIN(QtStatsTest)
#include "qt_stats_test.moc"
