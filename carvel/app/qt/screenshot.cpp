// carvel-screenshot OUTDIR FILE PNGICON: renders into OUTDIR
//   carvel-dialog.png       the capture dialog with FILE opened,
//   carvel-about.png        the About box,
//   carvel-png-preview.png  the dialog with an icon file whose only image is the largest
//                           PNG image of PNGICON (a 256 x 256 one, previewed at 32 x 32),
//   carvel-open-dialog.png  the open dialog, in Qt's Chinese, in FILE's folder.
// Run it on Qt's offscreen platform (carvel/tools/screenshot.sh does).
#include "carvel/app/qt/about_view.h"
#include "carvel/app/qt/capture_view.h"
#include "carvel/images/ico_file.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>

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

bool Save(QWidget& widget, const QString& path) {
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "carvel-screenshot: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool ShowDialogWith(const std::string& file, const QString& picture) {
    FixedChoice choice(file);
    carvel::CaptureView dialog({&choice});
    dialog.show();
    dialog.findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
    QApplication::processEvents();
    return Save(dialog, picture);
}

// The largest PNG image of `source` alone in an icon file at `path`.
bool WritePngOnlyIcon(const std::string& source, const std::string& path) {
    auto read = carvel::ReadIcoPath(source);
    if (!read) {
        return false;
    }
    const carvel::IconImage* largest = nullptr;
    for (const auto& image : read->images) {
        if (image.png && (largest == nullptr || image.width > largest->width)) {
            largest = &image;
        }
    }
    if (largest == nullptr) {
        return false;
    }
    carvel::IconSet set = carvel::MakeUntitledSet();
    set.images.push_back(*largest);
    const carvel::Bytes bytes = carvel::SerializeIco(set);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: carvel-screenshot OUTDIR FILE PNGICON\n");
        return 2;
    }
    QApplication app(argc, argv);
    carvel::InstallQtTranslation(app);
    carvel::ApplyDialogColours(app);
    const QString out = QString::fromLocal8Bit(argv[1]);

    if (!ShowDialogWith(argv[2], out + QStringLiteral("/carvel-dialog.png"))) {
        return 1;
    }

    carvel::AboutView about;
    about.show();
    QApplication::processEvents();
    if (!Save(about, out + QStringLiteral("/carvel-about.png"))) {
        return 1;
    }

    QTemporaryDir work;
    const std::string pngIcon = QDir(work.path()).filePath(QStringLiteral("256.ico")).toStdString();
    if (!WritePngOnlyIcon(argv[3], pngIcon)) {
        std::fprintf(stderr, "carvel-screenshot: %s holds no PNG image\n", argv[3]);
        return 1;
    }
    if (!ShowDialogWith(pngIcon, out + QStringLiteral("/carvel-png-preview.png"))) {
        return 1;
    }

    const auto open =
        carvel::MakeFileDialog(nullptr, carvel::kOpenFilter, carvel::kDefaultExtension, false);
    open->setDirectory(QFileInfo(QString::fromLocal8Bit(argv[2])).absolutePath());
    open->resize(640, 400);
    open->show();
    QApplication::processEvents();
    return Save(*open, out + QStringLiteral("/carvel-open-dialog.png")) ? 0 : 1;
}
