// "&Lines" through the real windows: the editor opened from the main window's menu, two
// panels filled from a combo box (the first two defence places swapped) and saved; the
// record's bytes read back from the team file, both copies.

#include "rinkwright/app/shell.h"
#include "rinkwright/app/tests/qt_fixture.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/frame/records/team_layout.h"
#include "rinkwright/season/editor_form.h"
#include "rinkwright/testing/whole_program_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QTest>
#include <fstream>
#include <iterator>
#include <memory>

using namespace rinkwright;

namespace {

// Reads the whole file unchanged; a file that can't be opened gives no bytes.
Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// Each test slot gets its own league and program: init opens them up to the main window and
// cleanup takes them down again.
class QtLinesTest : public qt::testing::QtProgramFixture {
    Q_OBJECT

private slots:
    void init() { OpenMainWindow(); }
    void cleanup() { StopProgram(); }

    void aPanelFilledFromTheComboBoxIsSaved() {
        qt::FormView* main = shell->View("MAINMENU");
        QVERIFY(main != nullptr);
        auto* lines = main->findChild<QAction*>("View_Lines");
        QVERIFY(lines != nullptr && lines->isEnabled());
        lines->trigger();
        qt::FormView* view = shell->View("EDITOR");
        QVERIFY(view != nullptr);
        QCOMPARE(view->windowTitle(), QString("Even Strength"));
        const auto* editor = program->Windows().FindAs<ui::EditorWindow>("EDITOR");
        QVERIFY(editor != nullptr);

        const std::filesystem::path teamFile =
            program->MainMenu()->Set().Files()->Path(SetFile::Team);
        // BytePosition counts from 1 and the vector from 0, hence the - 1. Byte 13 of the block is
        // then before[at + 12].
        const std::uint64_t at = team_layout::BytePosition(0, team_layout::kLinesByte) - 1;
        const Bytes before = ReadFile(teamFile);
        const int left = before[at + 12] + 1; // squad lines of bytes 13 and 15
        const int next = before[at + 14] + 1;
        QVERIFY(left != next);

        auto* combo = view->findChild<QComboBox*>("Combo2");
        QVERIFY(combo != nullptr);
        // Finds the combo entry that stands for a squad line and picks it with the keyboard, as a
        // user would: Home goes to the first entry, then one Down for each step, so index 3 takes
        // three. If two entries matched, the later one would be used.
        auto choose = [&](int squadLine) {
            const auto& entries = editor->Model().Combo2();
            int index = -1;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                index = entries[i].squadLine == squadLine ? static_cast<int>(i) : index;
            }
            QVERIFY(index >= 0);
            combo->setFocus();
            QTest::keyClick(combo, Qt::Key_Home);
            for (int i = 0; i < index; ++i) {
                QTest::keyClick(combo, Qt::Key_Down);
            }
            QCOMPARE(combo->currentIndex(), index);
        };
        auto* panel13 = view->findChild<QFrame*>("Panel3D13");
        auto* panel15 = view->findChild<QFrame*>("Panel3D15");
        QVERIFY(panel13 != nullptr && panel15 != nullptr);
        // Both captions are read before any click, because after the first one the two panels show
        // the same name and the old one of panel 15 is gone from the window.
        const QString name13 = panel13->property("caption").toString();
        const QString name15 = panel15->property("caption").toString();
        QVERIFY(!name13.isEmpty() && name13 != name15);

        // A panel is filled in two steps: the combo box sets the player, and the click puts him
        // into the panel. The player of panel 13 goes to 15 first, then the former player of 15
        // goes to 13.
        choose(left);
        QTest::mouseClick(panel15, Qt::LeftButton);
        QCOMPARE(panel15->property("caption").toString(), name13);
        choose(next);
        QTest::mouseClick(panel13, Qt::LeftButton);
        QCOMPARE(panel13->property("caption").toString(), name15);
        QCOMPARE(panel13->frameShadow(), QFrame::Raised);

        // The save also unloads the editor, so view, combo and the panels must not be used after
        // this line.
        view->findChild<QAction*>("SaveLines")->trigger();
        QVERIFY(world->dialogs.Records().empty());
        QVERIFY(!program->Windows().IsLoaded("EDITOR"));
        QVERIFY(program->Windows().IsVisible("MAINMENU"));
        const Bytes after = ReadFile(teamFile);
        // The expected block is the old one of 62 bytes with only offsets 12 and 14 exchanged, so
        // a stray change to another byte of the block fails as well.
        Bytes expected(before.begin() + static_cast<std::ptrdiff_t>(at),
                       before.begin() + static_cast<std::ptrdiff_t>(at + 62));
        std::swap(expected[12], expected[14]);
        // The second copy follows the first directly: copy 0 starts at at, copy 1 at at + 62, and
        // both must hold the same bytes.
        for (std::uint64_t copy = 0; copy < 2; ++copy) {
            const auto from = after.begin() + static_cast<std::ptrdiff_t>(at + 62 * copy);
            QCOMPARE(Bytes(from, from + 62), expected);
        }
    }
};

QTEST_MAIN(QtLinesTest)
#include "qt_lines_test.moc"
