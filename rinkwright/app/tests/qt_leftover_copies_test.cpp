// Working copies an interrupted run left behind: the question comes up as a real message
// box over the real window, and each answer does what it says.

#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/app/shell.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/frame/windows/database_set.h"
#include "rinkwright/testing/whole_program_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

using namespace rinkwright;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps every byte as stored, so two results compare equal only if the files match
// exactly. A file that cannot be opened reads as empty.
std::vector<char> Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// Plays an interrupted run and the next start in one process, once for each answer. The files are
// compared byte for byte with what they held before the start.
class QtLeftoverCopiesTest : public QObject {
    Q_OBJECT

private slots:
    void theAnswerDecidesWhatIsKept_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("Yes restores the set") << true;
        QTest::newRow("No keeps the set and the copies") << false;
    }

    void theAnswerDecidesWhatIsKept() {
        QFETCH(bool, restore);
        ui::testing::TempDirectory dir;
        const fs::path keyFile = ui::testing::WriteLeague(dir.Path(), std::nullopt);
        const fs::path keyCopy = dir.Path() / "DEMO1key.tmp";
        {
            // An earlier run took its copies, changed the set and ended without Quit.
            DiskFiles disk;
            const SetFiles set(disk, (dir.Path() / "DEMO1").string());
            QVERIFY(set.TakeWorkingCopies(kWorkingCopyOrder).ok());
            QVERIFY(set.Write(SetFile::Key, 5, Bytes{'Z', 'Z', 'Z'}).ok());
        }
        const std::vector<char> copied = Read(keyCopy);
        const std::vector<char> changed = Read(keyFile);
        // Guards the test itself: if the write had changed nothing, both rows would expect the
        // same key file and prove nothing.
        QVERIFY(copied != changed);
        ui::DatabaseSet::ForgetCopiesTakenThisRun();

        qt::QtDialogs dialogs;
        ui::testing::CountingPointer pointer;
        ui::testing::ScriptedRandom random;
        ui::testing::FixedClock clock{45296789};
        DiskFiles files;
        ui::Services services{dialogs, pointer, random, clock, files};
        ui::Program program(services, 19200, 14400, keyFile.string());
        // Declared after the program, so it is destroyed before it, and its views go while their
        // forms still exist.
        qt::Shell shell(program.Windows(), 96.0);
        dialogs.SetShell(&shell);
        program.Start();

        QString title, text;
        QTimer answer;
        answer.setInterval(10);
        // The click below does not return while the box is open, so the answer has to come from a
        // timer running in the box's own event loop. It polls every 10 ms until a message box is
        // the active modal widget.
        connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            answer.stop();
            title = box->windowTitle();
            text = box->text();
            box->button(restore ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        answer.start();
        QTest::mouseClick(shell.View("FRONTPG")->ClientArea(), Qt::LeftButton);
        // If no box came up the timer is still running; title then stays empty and the next
        // comparison fails.
        answer.stop();

        QCOMPARE(title, QString("Working copies found"));
        QVERIFY(text.startsWith("This database was not closed with Quit last time"));
        auto* teams = shell.View("MAINMENU")->findChild<QComboBox*>("Combo1");
        QVERIFY(teams != nullptr);
        QCOMPARE(teams->count(), 28);
        // Yes must bring back the bytes from before the change, No must leave the changed ones.
        QCOMPARE(Read(keyFile), restore ? copied : changed);
        QCOMPARE(Read(keyCopy), copied); // the copies of the earlier run are not lost
    }
};

QTEST_MAIN(QtLeftoverCopiesTest)
#include "qt_leftover_copies_test.moc"
