// CCaptureApp: one instance at a time, then the capture dialog until it closes.
#include "carvel/app/qt/capture_view.h"
#include "carvel/app/single_instance.h"

#include <QApplication>
#include <QTimer>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace carvel {

class CCaptureApp {
public:
    int InitInstance(int argc, char** argv);
};

namespace {

std::string ExecutablePath(const char* argv0) {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0) {
        return std::string(buffer, static_cast<std::size_t>(length));
    }
    return argv0 != nullptr ? argv0 : "carvel";
}

} // namespace

int CCaptureApp::InitInstance(int argc, char** argv) {
    // Before anything shows: a second start leaves quietly, without a word.
    const auto lock = SingleInstanceLock::Acquire(
        LockFilePath(ApplicationName(ExecutablePath(argc > 0 ? argv[0] : nullptr))));
    if (lock.AnotherInstanceRuns()) {
        return 0;
    }
    QApplication app(argc, argv);
    // The desktop entry the window belongs to: docks and task bars group it under the
    // entry's name and icon (Wayland's app id, X11's startup notification).
    QGuiApplication::setDesktopFileName("io.github.carvelrinkwright.carvel");
    InstallQtTranslation(app);
    ApplyDialogColours(app);
    CaptureView dialog;
    // "Open with Carvel": the desktop hands over one file, which is opened once the
    // dialog shows, as if "抓取图标" had chosen it (the dialog keeps full paths).
    if (argc > 1) {
        std::error_code error;
        const std::filesystem::path given(argv[1]);
        const std::filesystem::path full = std::filesystem::absolute(given, error);
        const std::string path = error ? given.string() : full.lexically_normal().string();
        QTimer::singleShot(0, &dialog, [&dialog, path] { dialog.OpenChosenFile(path); });
    }
    dialog.exec();
    return 0;
}

} // namespace carvel

int main(int argc, char** argv) {
    // Answered before the single-instance check and without a display, as a terminal
    // user expects of any program.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs("usage: carvel [FILE | --help | --version]\n"
                   "Takes icons out of icon files (.ICO), bitmaps (.BMP) and Windows program\n"
                   "modules (.EXE, .DLL, .ICL): a dialog in Simplified Chinese. With FILE the\n"
                   "dialog opens it at once. carvel-cli does the same from the command line.\n",
                   stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("carvel " CARVEL_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    carvel::CCaptureApp theApp;
    return theApp.InitInstance(argc, argv);
}
