// Message boxes and prompts that carry a player's name, shown by the real Qt dialogs: the
// set's Windows-1252 bytes must reach the screen as the characters they stand for, and a
// typed name must reach the set as its bytes.

#include "rinkwright/app/program/program.h"
#include "rinkwright/app/shell.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/testing/program_fixture.h"
#include "rinkwright/testing/scripted_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

using namespace rinkwright;

namespace {

// Every name here uses á, ð, ø, ß and ü between them.
constexpr char kFirstBytes[] = "R\xE1\xF0\xFAlf";                  // as the key record holds it
// A hex escape swallows every hex digit that follows it. These names work because the letters
// after the escapes are l and m; a letter from a to f there would need the literal split in two.
constexpr char kLastBytes[] = "Br\xF8\xDFm\xFCller";               //
// The same letters as Unicode text: á is the single byte E1 in the key record but the two bytes C3
// A1 in UTF-8, so a missing conversion shows up in the comparisons.
const QString kFirst = QString::fromUtf8("R\u00E1\u00F0\u00FAlf"); // as the screen shows it
const QString kLast = QString::fromUtf8("Br\u00F8\u00DFm\u00FCller");

// Unsigned bytes matter to PointerAt: as a signed char, F0 would enter its sum as -16 instead of
// 240.
std::vector<unsigned char> Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The 0-based offset a pointer at 1-based `position` holds.
std::size_t PointerAt(const std::vector<unsigned char>& file, std::size_t position) {
    // Three bytes, lowest first: 2C 01 00 gives 44 + 256 = 300. Position 101 reads the bytes at
    // indexes 100 to 102, and at() throws if the file is too short.
    return file.at(position - 1) + 256u * file.at(position) + 65536u * file.at(position + 1);
}

// What the user does with the next dialogs, in order: a button for a message box, a line
// for an input prompt. Every dialog that comes up is written down; one that was not
// expected is closed, so that a fault fails the test instead of hanging it.
class Answerer : public QObject {
public:
    struct Seen {
        bool prompt = false;
        QString title;
        QString text;
    };
    // One expected reaction, of which only one field is filled in. A default Step has neither
    // button nor line, and Poll answers it by rejecting the dialog.
    struct Step {
        QMessageBox::StandardButton button = QMessageBox::NoButton;
        QString line; // for a prompt
    };

    // The newest answerer is the user; one made earlier in the same test waits meanwhile.
    Answerer() : previous_(active_) {
        active_ = this;
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start();
    }
    void Box(QMessageBox::StandardButton button) { steps_.push_back({button, {}}); }
    void Type(const QString& line) { steps_.push_back({QMessageBox::NoButton, line}); }

    std::vector<Seen> seen;
    bool Done() const { return steps_.empty(); }

private:
    // Runs from the timer inside the dialog's nested event loop, while the test is still waiting
    // in the trigger or click that opened it. Each call handles at most one dialog and uses up at
    // most one step, so a prompt followed by a box takes two calls.
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (active_ != this) {
            return;
        }
        if (modal == nullptr) {
            return;
        }
        // Copied, not referenced, because pop_front destroys the element. With nothing left to do,
        // the default Step stands for an unexpected dialog.
        const Step step = steps_.empty() ? Step{} : steps_.front();
        if (!steps_.empty()) {
            steps_.pop_front();
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.push_back({false, box->windowTitle(), box->text()});
            // button() returns null for NoButton and for a button this box does not have; both end
            // in reject, so the box closes and the test goes on.
            if (QAbstractButton* b = box->button(step.button)) {
                b->click();
            } else {
                box->reject();
            }
        } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            seen.push_back({true, input->windowTitle(), input->labelText()});
            // An empty line means cancel, so an accepted empty answer cannot be scripted. A step
            // made by Box that meets a prompt cancels it as well.
            if (step.line.isEmpty()) {
                input->reject();
            } else {
                input->setTextValue(step.line);
                input->accept();
            }
        } else {
            modal->close();
        }
    }

    QTimer timer_;
    std::deque<Step> steps_;
    Answerer* previous_;
    static inline Answerer* active_ = nullptr;

public:
    // Hands the role back to the answerer before it. This holds only if answerers end in the
    // reverse order of their creation, as nested local variables do.
    ~Answerer() override { active_ = previous_; }
    Answerer(const Answerer&) = delete;
    Answerer& operator=(const Answerer&) = delete;
};

} // namespace

// Runs the program with the real Qt dialogs on a league whose first player has accented names.
// Each test starts from a fresh league and program, because Qt Test calls init before and cleanup
// after every test slot.
class QtMessageNamesTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        dir = std::make_unique<ui::testing::TempDirectory>();
        keyFile = ui::testing::WriteLeague(dir->Path(), std::nullopt);
        // Team 0's player on squad line 1 takes the names.
        const std::filesystem::path base = dir->Path() / "DEMO1";
        const auto team = Read(base.string() + "tem.db");
        auto key = Read(keyFile);
        // The team file holds a pointer to the player's key record; the result is 0-based, so it
        // serves directly as an index into key.
        const std::size_t record = PointerAt(team, 100 + 1);
        // Clears bytes 3 to 35 of the record, 33 in all, so that no tail of a longer generated
        // name is left behind the new ones. The 6-byte first name then goes to offset 3 and the
        // 10-byte last name to offset 19.
        std::fill(key.begin() + static_cast<std::ptrdiff_t>(record + 3),
                  key.begin() + static_cast<std::ptrdiff_t>(record + 36), 0);
        // The size less one leaves out the literal's closing zero byte.
        std::copy_n(kFirstBytes, sizeof kFirstBytes - 1,
                    key.begin() + static_cast<std::ptrdiff_t>(record + 3));
        std::copy_n(kLastBytes, sizeof kLastBytes - 1,
                    key.begin() + static_cast<std::ptrdiff_t>(record + 19));
        Write(keyFile, key);

        // The order follows the references: the services refer to the dialogs, the program takes
        // the services, and the shell takes the program's windows. SetShell then closes the circle
        // before Start, so that dialogs can refresh the views from the beginning.
        dialogs = std::make_unique<qt::QtDialogs>();
        services =
            std::make_unique<ui::Services>(ui::Services{*dialogs, pointer, random, clock, files});
        program = std::make_unique<ui::Program>(*services, 19200, 14400, keyFile.string());
        shell = std::make_unique<qt::Shell>(program->Windows(), 96.0);
        dialogs->SetShell(shell.get());
        program->Start();
        QTest::mouseClick(shell->View("FRONTPG")->ClientArea(), Qt::LeftButton);
        main = shell->View("MAINMENU");
        QVERIFY(main != nullptr);
    }
    void cleanup() {
        // Taken down in the reverse of the order in init, views first. The dialogs keep a plain
        // pointer to the shell, so none may open once it is gone.
        shell.reset();
        program.reset();
        services.reset();
        dialogs.reset();
        dir.reset();
    }

    void theShownPlayerCarriesHisNames() {
        QCOMPARE(main->findChild<QLabel*>("Label47")->text(), kFirst);
        QCOMPARE(main->findChild<QLabel*>("Label48")->text(), kLast);
        QCOMPARE(main->findChild<QListWidget*>("List1")->item(0)->text(), kFirst + " " + kLast);
    }

    void everyBoxThatNamesHimShowsTheNameAsStored() {
        struct Case {
            const char* item;
            QMessageBox::StandardButton answer;
            QString title;
            QString text;
        };
        // Both are answered No, so the first case leaves the player in place for the second.
        const Case cases[] = {
            {"Delete_Player", QMessageBox::No, "Confirm Delete",
             "Remove " + kFirst + " " + kLast + " from your team."},
            {"All_Star", QMessageBox::No, "Confirm selection",
             "Name " + kFirst + " " + kLast + " as All-Star."},
        };
        for (const Case& c : cases) {
            Answerer answers;
            answers.Box(c.answer);
            // trigger() comes back only after the box has been answered, so the results can be
            // checked at once, without waiting.
            main->findChild<QAction*>(c.item)->trigger();
            QVERIFY2(answers.Done(), c.item);
            QCOMPARE(answers.seen.size(), std::size_t{1});
            QCOMPARE(answers.seen[0].title, c.title);
            QCOMPARE(answers.seen[0].text, c.text);
        }
    }

    void theInjuryStatusNamesHim() {
        // Fixed numbers take chance out of the calculation. Only the start of the message is
        // checked, as the name is what matters here.
        random.Queue({0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
        Answerer answers;
        answers.Box(QMessageBox::Ok);
        main->findChild<QAction*>("Calc_Injury")->trigger();
        QVERIFY(answers.Done());
        QCOMPARE(answers.seen.size(), std::size_t{1});
        QCOMPARE(answers.seen[0].title, QString("Injury Status"));
        QVERIFY2(answers.seen[0].text.startsWith(kFirst + " " + kLast + " is out"),
                 qPrintable(answers.seen[0].text));
    }

    void aTeamThatCannotBeLoadedNamesThePlayerAtFault() {
        // His career pointer now points far past the end of the career file.
        const auto team = Read(dir->Path() / "DEMO1tem.db");
        auto key = Read(keyFile);
        const std::size_t record = PointerAt(team, 100 + 1);
        // Lowest byte first, F0 FF 06 is 240 + 255 * 256 + 6 * 65536 = 458736.
        key[record + 40] = 0xF0;
        key[record + 41] = 0xFF;
        key[record + 42] = 0x06;
        Write(keyFile, key);
        auto* teams = main->findChild<QComboBox*>("Combo1");
        // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so
        // the test emits it itself. Leaving for team 1 and coming back makes the program load team
        // 0 again, now from the changed key file.
        teams->setCurrentIndex(1);
        emit teams->activated(1);
        Answerer answers;
        answers.Box(QMessageBox::Ok);
        teams->setCurrentIndex(0);
        emit teams->activated(0);
        QVERIFY(answers.Done());
        QCOMPARE(answers.seen.size(), std::size_t{1});
        QVERIFY2(answers.seen[0].text.contains("the career statistics pointer of " + kFirst + " " +
                                               kLast + " (squad line 1)"),
                 qPrintable(answers.seen[0].text));
    }

    void aValueTheSaveChangesIsToldWithHisName() {
        Answerer answers;
        // 290 does not fit in one byte, whose largest value is 255, and that is the figure the
        // message must report.
        answers.Type("290"); // the editor allows 300 pounds, the key record's byte 255
        QTest::mouseClick(main->findChild<QLabel*>("Label10"), Qt::LeftButton);
        QVERIFY(answers.Done());
        // Queued only after the prompt is done; the same answerer goes on, so the box raised by
        // saving is seen[1].
        answers.Box(QMessageBox::Ok);
        main->findChild<QAction*>("Save_A")->trigger();
        QVERIFY(answers.Done());
        QCOMPARE(answers.seen.size(), std::size_t{2});
        QCOMPARE(answers.seen[1].title, QString("Values changed"));
        QVERIFY2(
            answers.seen[1].text.contains(kFirst + " " + kLast + ": Weight 290 was saved as 255."),
            qPrintable(answers.seen[1].text));
    }

    void aTypedNewPlayerIsAddedAsTypedAndARefusedOneNotAtAll() {
        auto* farm = main->findChild<QComboBox*>("Combo3");
        // A reference to the control's own list, not a copy, so the counts taken before and after
        // adding a player see the change.
        const auto& farmItems = program->MainMenu()->Ctl("Combo3").items;
        QVERIFY(farmItems.back().empty());
        struct Case {
            QString first, last;
            bool stored;
            QString box; // the title of the box after the second prompt
            std::string firstBytes, lastBytes;
        };
        // The letters ë, Å and ö exist in Windows-1252, but Ł does not. The second case pairs a
        // storable first name with an unstorable last one, to show that neither is kept.
        const Case cases[] = {
            {QString::fromUtf8("Zo\u00EB"), QString::fromUtf8("\u00C5ngstr\u00F6m"), true,
             "Add current player", "Zo\xEB", "\xC5ngstr\xF6m"},
            {QString::fromUtf8("Zo\u00EB"), QString::fromUtf8("\u0141ukasz"), false,
             "Name not changed", "", ""},
        };
        for (const Case& c : cases) {
            const int empty = static_cast<int>(farmItems.size()) - 1;
            farm->setCurrentIndex(empty);
            emit farm->activated(empty);
            // Counts the empty spots: a stored player fills exactly one, a refused one leaves the
            // number as it was.
            const auto before = std::count(farmItems.begin(), farmItems.end(), std::string());
            Answerer answers;
            answers.Type(c.first);
            answers.Type(c.last);
            answers.Box(QMessageBox::Ok);
            main->findChild<QAction*>("Add_Player")->trigger();
            QVERIFY(answers.Done());
            QCOMPARE(answers.seen.size(), std::size_t{3});
            QVERIFY(answers.seen[0].prompt && answers.seen[1].prompt);
            QCOMPARE(answers.seen[2].title, c.box);
            const auto after = std::count(farmItems.begin(), farmItems.end(), std::string());
            if (c.stored) {
                QCOMPARE(answers.seen[2].text,
                         "Adding " + c.first + " " + c.last + " to you roster.");
                QCOMPARE(after, before - 1);
                const auto& shown =
                    program->MainMenu()->Team().table[program->MainMenu()->State().CurrentRow];
                // Compares the raw bytes: Zoë must be the three bytes 5A 6F EB, where UTF-8 would
                // take four.
                QCOMPARE(shown.texts[text::kFirstName].bytes(), c.firstBytes);
                QCOMPARE(shown.texts[text::kLastName].bytes(), c.lastBytes);
                QCOMPARE(main->findChild<QLabel*>("Label47")->text(), c.first);
                QCOMPARE(main->findChild<QLabel*>("Label48")->text(), c.last);
                // Not saved yet, so he cannot be named as All-Star; the box says who.
                const int entry = farm->findText(c.first + " " + c.last);
                QVERIFY(entry >= 0);
                farm->setCurrentIndex(entry);
                emit farm->activated(entry);
                // Takes over from answers, which is still alive, and gives the role back at the
                // end of this block.
                Answerer refusal;
                refusal.Box(QMessageBox::Ok);
                main->findChild<QAction*>("All_Star")->trigger();
                QVERIFY(refusal.Done());
                QCOMPARE(refusal.seen.size(), std::size_t{1});
                QCOMPARE(refusal.seen[0].text,
                         "Save the team before naming " + c.first + " " + c.last + " as All-Star.");
            } else {
                QCOMPARE(answers.seen[2].text,
                         QString("The last name uses characters the database cannot store; the "
                                 "names were not changed."));
                QCOMPARE(after, before);
                // Nothing half-named stays behind on the empty spot.
                QCOMPARE(main->findChild<QLabel*>("Label47")->text(), QString());
                QCOMPARE(main->findChild<QLabel*>("Label48")->text(), QString());
            }
        }
    }

private:
    std::unique_ptr<ui::testing::TempDirectory> dir;
    std::filesystem::path keyFile;
    std::unique_ptr<qt::QtDialogs> dialogs;
    // This and the next three members are not rebuilt by init, so their state carries over from
    // one test to the next.
    ui::testing::CountingPointer pointer;
    ui::testing::ScriptedRandom random;
    ui::testing::FixedClock clock{45296789};
    DiskFiles files;
    std::unique_ptr<ui::Services> services;
    std::unique_ptr<ui::Program> program;
    std::unique_ptr<qt::Shell> shell;
    // Belongs to the shell and is fetched anew in each init; it must not be used after cleanup.
    qt::FormView* main = nullptr;
};

QTEST_MAIN(QtMessageNamesTest)
#include "qt_message_names_test.moc"
