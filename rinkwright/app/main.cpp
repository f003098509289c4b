#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/app/program/program.h"
#include "rinkwright/app/shell.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/toolkit/random.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <optional>
#include <string>

// rinkwright [KEYFILE]: with a key file, that set is opened at the first activation of the
// main window instead of asking for one.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("rinkwright");
    QCommandLineParser parser;
    parser.setApplicationDescription("Editor for NHL Hockey 96 database sets");
    parser.addHelpOption();
    parser.addPositionalArgument("KEYFILE", "key file of the set to open, e.g. ABCDEkey.db",
                                 "[KEYFILE]");
    parser.process(app);
    std::optional<std::string> keyFile;
    if (!parser.positionalArguments().isEmpty()) {
        keyFile = QFileInfo(parser.positionalArguments().first()).absoluteFilePath().toStdString();
    }

    rinkwright::qt::QtDialogs dialogs;
    rinkwright::qt::QtBusyPointer pointer;
    rinkwright::ui::MersenneRandom random;
    rinkwright::ui::SystemClock clock;
    rinkwright::DiskFiles files;
    rinkwright::ui::Services services{dialogs, pointer, random, clock, files};

    const rinkwright::qt::ScreenMetrics screen = rinkwright::qt::PrimaryScreen();
    rinkwright::ui::Program program(services, screen.widthTwips, screen.heightTwips, keyFile);
    rinkwright::qt::Shell shell(program.Windows(), screen.dotsPerInch);
    dialogs.SetShell(&shell);
    program.Start();
    return QApplication::exec();
}
