// The injury report through the real window: a list shows no highlighted line until
// "&Print" selects the first one, whichever list is shown.

#include "rinkwright/app/shell.h"
#include "rinkwright/app/tests/qt_fixture.h"
#include "rinkwright/testing/whole_program_fixture.h"

#include <QAction>
#include <QListWidget>
#include <QTest>
#include <memory>

using namespace rinkwright;

class QtInjuryReportTest : public qt::testing::QtProgramFixture {
    Q_OBJECT

private slots:
    void init() { OpenMainWindow(); }
    void cleanup() { StopProgram(); }

    void onlyPrintHighlightsALine() {
        qt::FormView* main = shell->View("MAINMENU");
        QVERIFY(main != nullptr);
        world->dialogs.QueueAnswer(ui::Answer::Yes);
        main->findChild<QAction*>("Auto_Select")->trigger();
        qt::FormView* report = shell->View("INJURY");
        QVERIFY(report != nullptr);
        auto* list = report->findChild<QListWidget*>("List1");
        QVERIFY(list != nullptr);
        QVERIFY(list->count() > 1);

        const auto highlighted = [list] { return list->selectedItems().size(); };
        struct Step {
            const char* item;
            int row; // the highlighted line afterwards, -1 for none
        };
        const Step steps[] = {
            {nullptr, -1},           // as the league run opens it: "&Latest"
            {"All_Injuries", -1},    //
            {"Print_Injuries", 0},   // "&Print" selects the first line again
            {"Latest_Injuries", -1}, //
            {"All_Injuries", -1},    //
            {"Print_Injuries", 0},
        };
        for (const Step& s : steps) {
            if (s.item != nullptr) {
                if (std::string(s.item) == "Print_Injuries") {
                    world->dialogs.QueueLine((dir->Path() / "inj.txt").string());
                }
                report->findChild<QAction*>(s.item)->trigger();
            }
            // The window is shown and has the focus, as the user sees it.
            report->activateWindow();
            list->setFocus();

            QCoreApplication::processEvents();
            QVERIFY2(list->currentRow() == s.row, s.item ? s.item : "opening");
            QCOMPARE(highlighted(), s.row < 0 ? 0 : 1);
        }
        QCOMPARE(world->dialogs.Leftover(), std::size_t{0});
    }
};

QTEST_MAIN(QtInjuryReportTest)
#include "qt_injury_report_test.moc"
