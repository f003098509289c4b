// Where the Open dialog starts: in the folder given (the user's data folder at a first
// start), then where the user last picked a file.

#include "rinkwright/app/shell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace rinkwright;

namespace {

// Runs `answer` on the file dialog once it is up.
void WhenTheDialogShows(std::function<void(QFileDialog&)> answer) {
    // The timer has no parent and its lambda holds its own copy of the answer, so both outlive
    // this call. Arm it before opening the dialog: the modal call does not return until the dialog
    // closes, and the timer fires inside it.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // Stopped first, so that an answer which processes events cannot be started again by
            // the next tick. The timer is inside its own signal here, hence deleteLater rather
            // than delete.
            timer->stop();
            timer->deleteLater();
            answer(*dialog);
        }
    });
    timer->start(20);
}

} // namespace

class QtOpenFolderTest : public QObject {
    Q_OBJECT

private slots:
    void theDataFolderFollowsXdgDataHome() {
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        // A non-empty organisation shows two things: it adds no level to the path, and the call
        // leaves it as it was.
        QCoreApplication::setOrganizationName("SomeOrganisation");
        QCOMPARE(qt::UserDataFolder(), home.path() + "/rinkwright");
        QCOMPARE(QCoreApplication::organizationName(), QString("SomeOrganisation"));
        // The name is application-wide, so it is cleared for the tests that follow.
        QCoreApplication::setOrganizationName(QString());
    }

    void theDialogStartsInTheFolderThenWhereAFileWasPicked() {
        QTemporaryDir root;
        const QString first = root.path() + "/data";
        const QString other = root.path() + "/elsewhere";
        QVERIFY(QDir().mkpath(first));
        QVERIFY(QDir().mkpath(other));
        // Opening for writing creates an empty file, whose name matches the filter given to
        // OpenFile.
        QFile key(other + "/ABCDEkey.db");
        QVERIFY(key.open(QIODevice::WriteOnly));
        key.close();

        qt::QtDialogs dialogs;
        dialogs.SetOpenFolder(first);
        QString seen;
        WhenTheDialogShows([&](QFileDialog& dialog) {
            seen = dialog.directory().absolutePath();
            // Typed into the name box and confirmed with Enter, as a user picks it.
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name != nullptr);
            name->setText(other + "/ABCDEkey.db");
            QTest::keyClick(name, Qt::Key_Return);
        });
        const auto chosen = dialogs.OpenFile("Open", "*key.db");
        QCOMPARE(seen, first);
        QVERIFY(chosen.has_value());
        QCOMPARE(QString::fromStdString(*chosen), other + "/ABCDEkey.db");

        WhenTheDialogShows([&](QFileDialog& dialog) {
            seen = dialog.directory().absolutePath();
            // QFileDialog makes done protected; through the QDialog base it is public.
            static_cast<QDialog&>(dialog).done(QDialog::Rejected);
        });
        QVERIFY(!dialogs.OpenFile("Open", "*key.db").has_value());
        // The same QtDialogs object has kept the folder of the earlier pick, in place of the one
        // set.
        QCOMPARE(seen, other);
    }
};

int main(int argc, char** argv) {
    QApplication::setApplicationName("rinkwright");
    QApplication app(argc, argv);
    QtOpenFolderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_open_folder_test.moc"
