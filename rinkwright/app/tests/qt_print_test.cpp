// "&Options" -> "&Print" -> "Player" through the real main window: a known goalie picked in
// the squad list, the item triggered, the file name answered, the card's bytes read back.

#include "rinkwright/app/shell.h"
#include "rinkwright/app/tests/qt_fixture.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/testing/known_players.h"
#include "rinkwright/testing/whole_program_fixture.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <fstream>
#include <iterator>
#include <memory>

using namespace rinkwright;

class QtPrintTest : public qt::testing::QtProgramFixture {
    Q_OBJECT

private slots:
    // The goalie has to be in the files before StartProgram, so that the program loads him with
    // the rest of the team. This is why OpenMainWindow, which does all the steps in one go, isn't
    // used here.
    void init() {
        WriteLeague();
        QVERIFY(ui::testing::ReshapeTeam(
            keyFile, 0, [](LoadedTeam& team) { ui::testing::MakeKnownGoalie(team, 26); }));
        StartProgram();
        ClickPastStartUp();
    }
    void cleanup() { StopProgram(); }

    void playerUnderPrintWritesTheShownPlayersCard() {
        qt::FormView* main = shell->View("MAINMENU");
        QVERIFY(main != nullptr);
        auto* squad = main->findChild<QListWidget*>("List1");
        QListWidgetItem* goalieLine = squad->item(25);
        // visualItemRect gives a place relative to the visible part of the list, so a row this far
        // down is scrolled into view before its centre is clicked.
        squad->scrollToItem(goalieLine);
        QTest::mouseClick(squad->viewport(), Qt::LeftButton, {},
                          squad->visualItemRect(goalieLine).center());
        QCOMPARE(main->findChild<QLabel*>("Label48")->text(), QString("Lehtonen"));

        auto* print = main->findChild<QMenu*>("Option_print");
        auto* player = main->findChild<QAction*>("Print_player");
        QVERIFY(print != nullptr && player != nullptr);
        QVERIFY(print->actions().contains(player));
        QVERIFY(player->isVisible() && player->isEnabled());

        const std::filesystem::path card = dir->Path() / "card.txt";
        // The prompt is answered inside trigger, so the answer must be in the queue beforehand.
        world->dialogs.QueueLine(card.string());
        player->trigger();
        QCOMPARE(world->dialogs.Records().size(), std::size_t{1});
        // The record shows the name the program offered, with the surname cut to "Lehton",
        // although the queued path is the one that gets written.
        QCOMPARE(world->dialogs.Records()[0],
                 ui::testing::PromptRecord("Input filename:", "Print Player", "K_Lehton.txt"));
        std::ifstream in(card, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        QCOMPARE(bytes, std::string(ui::testing::kKnownGoalieCard));
    }

    // An empty answer is a confirmed empty line, not a cancelled prompt. The prompt must still
    // have come up once, and no card may follow from it.
    void anEmptyFileNameWritesNothing() {
        qt::FormView* main = shell->View("MAINMENU");
        world->dialogs.QueueLine("");
        main->findChild<QAction*>("Print_player")->trigger();
        QCOMPARE(world->dialogs.Records().size(), std::size_t{1});
        std::size_t reports = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir->Path())) {
            // Only .txt files are counted, because the league's own files lie in the same folder.
            reports += entry.path().extension() == ".txt" ? 1u : 0u;
        }
        QCOMPARE(reports, std::size_t{0});
    }
};

QTEST_MAIN(QtPrintTest)
#include "qt_print_test.moc"
