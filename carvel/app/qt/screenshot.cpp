// carvel-screenshot OUTDIR FILE: renders the capture dialog with FILE opened and the
// About box into OUTDIR/carvel-dialog.png and OUTDIR/carvel-about.png. Run it on Qt's
// offscreen platform (carvel/tools/screenshot.sh does).
#include "carvel/app/qt/about_view.h"
#include "carvel/app/qt/capture_view.h"

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <cstdio>

namespace {

class FixedChoice : public carvel::IFileDialogs {
public:
    explicit FixedChoice(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> AskOpenPath(const std::string&, const std::string&) override {
        return path_;
    }
    std::optional<std::string> AskSavePath(const std::string&, const std::string&) override {
        return std::nullopt;
    }

private:
    std::string path_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: carvel-screenshot OUTDIR FILE\n");
        return 2;
    }
    QApplication app(argc, argv);
    carvel::ApplyDialogColours(app);
    const QString out = QString::fromLocal8Bit(argv[1]);

    FixedChoice choice(argv[2]);
    carvel::CaptureView dialog({&choice});
    dialog.show();
    dialog.findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
    app.processEvents();
    if (!dialog.grab().save(out + QStringLiteral("/carvel-dialog.png"))) {
        std::fprintf(stderr, "carvel-screenshot: cannot write the dialog picture\n");
        return 1;
    }

    carvel::AboutView about;
    about.show();
    app.processEvents();
    if (!about.grab().save(out + QStringLiteral("/carvel-about.png"))) {
        std::fprintf(stderr, "carvel-screenshot: cannot write the About picture\n");
        return 1;
    }
    return 0;
}
