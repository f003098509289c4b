#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/app/program/program.h"
#include "rinkwright/app/shell.h"
#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/toolkit/random.h"
#include "rinkwright/tools/first_start.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

// rinkwright [KEYFILE]: with a key file, that set is opened at the first activation of the
// main window instead of asking for one; without one the Open dialog starts in the user's
// data folder, which holds a demo league from the first start on.
int main(int argc, char** argv) {
    // Answered before Qt starts, so that they work without a display.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs("usage: rinkwright [KEYFILE]\n"
                   "       rinkwright --help | --version\n"
                   "Edits an NHL Hockey 96 database set. KEYFILE is the set's key file, for\n"
                   "example league/ABCDEkey.db; without it the program asks for one, starting\n"
                   "in its data folder, where the first start puts a demo league.\n",
                   stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("rinkwright " RINKWRIGHT_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("rinkwright");
    QApplication::setApplicationVersion(RINKWRIGHT_VERSION);
    // The desktop entry the windows belong to, so that docks and task bars group them
    // under its name and icon.
    QGuiApplication::setDesktopFileName("io.github.carvelrinkwright.rinkwright");
    QCommandLineParser parser;
    parser.setApplicationDescription("Editor for NHL Hockey 96 database sets");
    parser.addHelpOption();
    parser.addVersionOption();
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

    if (!keyFile) {
        const QString folder = rinkwright::qt::UserDataFolder();
        if (!folder.isEmpty()) {
            const auto prepared = rinkwright::PrepareFirstStartLeague(
                files, rinkwright::PathFromUtf8(folder.toStdString()));
            if (!prepared) {
                // The editor works without it: the Open dialog still starts there.
                std::cerr << "rinkwright: " << prepared.error().message << "\n";
            }
            dialogs.SetOpenFolder(folder);
        }
    }

    const rinkwright::qt::ScreenMetrics screen = rinkwright::qt::PrimaryScreen();
    rinkwright::ui::Program program(services, screen.widthTwips, screen.heightTwips, keyFile);
    rinkwright::qt::Shell shell(program.Windows(), screen.dotsPerInch);
    dialogs.SetShell(&shell);
    program.Start();
    return QApplication::exec();
}
