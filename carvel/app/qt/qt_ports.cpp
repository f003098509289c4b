/*
 * Implements with Qt what the dialog logic asks of its surroundings, and sets up the application's
 * font, colours, translation and icon. Pictures cross between RgbaImage and QImage through two
 * converters that share one 32-bit pixel layout. A file dialog is built from the program's own
 * filter string, resolves the typed name when it is accepted, and is asked for its path after it
 * closes. The clipboard works as a transaction: Open, Empty, SetDib, then Close, which is where
 * new data is published.
 */
#include "carvel/app/qt/qt_ports.h"

#include "carvel/app/typed_name.h"
#include "carvel/images/dib.h"
#include "carvel/images/ico_file.h"
#include "carvel/images/icon_render.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPalette>
#include <QScreen>
#include <QTranslator>
#include <memory>
#include <variant>

namespace carvel {

// Pixels are copied unchanged, so an RgbaImage pixel has to be a QRgb value with alpha in the top
// byte and colours not multiplied by it: 0x80FF0000 is half-transparent red.
QImage ToQImage(const RgbaImage& image) {
    QImage out(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.width; ++x) {
            line[x] = image.At(x, y);
        }
    }
    return out;
}

RgbaImage ToRgbaImage(const QImage& source) {
    // Converting first lets a source of any depth, palette images included, be read as QRgb below.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    RgbaImage out;
    out.width = image.width();
    out.height = image.height();
    out.pixels.reserve(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Rows are appended from the top without padding, so pixel (x, y) ends up at y * width +
        // x: in an image 48 wide, (2, 1) is at index 50.
        out.pixels.insert(out.pixels.end(), line, line + image.width());
    }
    return out;
}

QFont DialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QString::fromUtf8(kDialogFontFace),
                      QString::fromUtf8(kDialogFontFallback)});
    font.setPixelSize(kDialogFontPixels);
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

FontMetrics DialogBaseUnits(const DialogTemplate& dialog) {
    // With no screen to ask, 96 DPI is assumed, the same default that TemplateBaseUnits has.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return TemplateBaseUnits(dialog, screen != nullptr ? screen->logicalDotsPerInch() : 96.0);
}

void ApplyDialogColours(QApplication& app) {
    QPalette palette = app.palette();
    const QColor background(160, 180, 220);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::WindowText, Qt::black);
    }
    // Disabled widgets get the background only; their text keeps the colour it had, so it can
    // still look different from the black of enabled text.
    palette.setColor(QPalette::Disabled, QPalette::Window, background);
    app.setPalette(palette);
    app.setFont(DialogFont());
}

bool InstallQtTranslation(QApplication& app) {
    // Installing a translator does not hand it over to the application, so it is made a child of
    // app and lives as long as app does. If loading fails it is deleted at once and Qt's own texts
    // stay untranslated.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QApplication::installTranslator(translator);
}

// Adds each image of the icon file as a pixmap of its own, so that Qt can pick the size that fits
// a use. A missing resource or a file that does not parse gives a null icon, and an image that
// yields no picture is skipped.
QIcon AppIcon() {
    QFile file(QStringLiteral(":/carvel/app.ico"));
    QIcon icon;
    if (!file.open(QIODevice::ReadOnly)) {
        return icon;
    }
    const QByteArray bytes = file.readAll();
    const Bytes data(bytes.begin(), bytes.end());
    const auto parsed = ParseIco(data, "app.ico");
    if (const auto* set = (parsed ? &parsed.value() : nullptr)) {
        for (const auto& image : set->images) {
            if (const auto picture = MakeIconHandle(image, nullptr)) {
                icon.addPixmap(QPixmap::fromImage(ToQImage(*picture)));
            }
        }
    }
    return icon;
}

void QtMessageSink::ShowMessage(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Ok, owner_);
    // Blocks until the user dismisses the box, so the caller goes on only after the message was
    // seen.
    box.exec();
}

// Turns "A|*.ICO|B|*.BMP||" into "A (*.[Ii][Cc][Oo])" and "B (*.[Bb][Mm][Pp])". The string splits
// into six parts, the last two empty; the pair starting with an empty description ends the loop.
QStringList ToQtNameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) {
            break;
        }
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // The file system here tells case apart; the filters of the program do not.
            QString anyCase;
            for (const QChar c : pattern) {
                if (c.isLetter()) {
                    anyCase += QLatin1Char('[') + c.toUpper() + c.toLower() + QLatin1Char(']');
                } else {
                    anyCase += c;
                }
            }
            patterns << anyCase;
        }
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

CarvelFileDialog::CarvelFileDialog(QWidget* owner, std::string defaultExtension, bool save)
    : QFileDialog(owner), defaultExtension_(std::move(defaultExtension)), save_(save) {}

// Meant to be called after exec(). A path found by accept() goes before Qt's selection, which
// still holds the name as it was typed.
std::optional<std::string> CarvelFileDialog::ChosenPath() const {
    if (result() != QDialog::Accepted) {
        return std::nullopt;
    }
    if (found_) {
        return found_;
    }
    const QStringList files = selectedFiles();
    if (files.isEmpty()) {
        return std::nullopt;
    }
    return files.front().toStdString();
}

void CarvelFileDialog::accept() {
    // accept() can run several times while the dialog stays open, so a result from an earlier try
    // must not linger.
    found_.reset();
    const QStringList files = selectedFiles();
    // Only the open dialog looks a name up. Directories are left to Qt, which enters them instead
    // of choosing them.
    if (!save_ && files.size() == 1 && !QFileInfo(files.front()).isDir()) {
        if (auto found = FindTypedFile(files.front().toStdString(), defaultExtension_)) {
            found_ = std::move(found);
            // Calls QDialog's accept() and so passes over QFileDialog's own check, which would
            // test the typed name and not the one that was found.
            QDialog::accept();
            return;
        }
        // Not there in any case: Qt's dialog says so, naming the file with the extension
        // that was looked for.
        setDefaultSuffix(QString::fromStdString(defaultExtension_));
        QFileDialog::accept();
        // The suffix is taken off again because selectedFiles() would otherwise append it to the
        // next typed name before the lookup sees it.
        setDefaultSuffix(QString());
        return;
    }
    QFileDialog::accept();
}

std::unique_ptr<CarvelFileDialog> MakeFileDialog(QWidget* owner, const std::string& filter,
                                                 const std::string& defaultExtension, bool save) {
    auto dialog = std::make_unique<CarvelFileDialog>(owner, defaultExtension, save);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The filters are matched in either case, which only Qt's own dialog does with
    // character classes; the details are hidden so each filter reads as given.
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails |
                       QFileDialog::DontConfirmOverwrite);
    dialog->setNameFilters(ToQtNameFilters(filter));
    // The save dialog's name gets its extension from the dialog logic, which tells .ICO
    // from .BMP by the name alone, whichever filter is selected.
    return dialog;
}

namespace {

std::optional<std::string> RunFileDialog(QWidget* owner, const std::string& filter,
                                         const std::string& defaultExtension, bool save) {
    const auto dialog = MakeFileDialog(owner, filter, defaultExtension, save);
    // The return value is not needed, as ChosenPath() checks the dialog's result itself.
    dialog->exec();
    return dialog->ChosenPath();
}

} // namespace

std::optional<std::string> QtFileDialogs::AskOpenPath(const std::string& filter,
                                                      const std::string& defaultExtension) {
    return RunFileDialog(owner_, filter, defaultExtension, false);
}

std::optional<std::string> QtFileDialogs::AskSavePath(const std::string& filter,
                                                      const std::string& defaultExtension) {
    return RunFileDialog(owner_, filter, defaultExtension, true);
}

// A second Open before Close is refused. Data left pending is dropped, so each session starts with
// nothing to publish.
bool QtClipboard::Open() {
    if (open_) {
        return false;
    }
    open_ = true;
    dib_.reset();
    return true;
}

bool QtClipboard::Empty() {
    if (!open_) {
        return false;
    }
    dib_.reset();
    // The system clipboard is cleared right here, not at Close, so a session that sets no data
    // after this leaves it empty.
    QGuiApplication::clipboard()->clear();
    return true;
}

bool QtClipboard::SetDib(Bytes dib) {
    if (!open_) {
        return false;
    }
    // Only held for now; Close() publishes it.
    dib_ = std::move(dib);
    return true;
}

// Offers the picture both as the raw DIB and as PNG for programs that do not know the first
// format. Both go into one QMimeData because setMimeData replaces the whole contents. If the DIB
// cannot be decoded, it is offered alone; if none was set, the clipboard is not touched.
void QtClipboard::Close() {
    if (open_ && dib_) {
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(kDibMime),
                      QByteArray(reinterpret_cast<const char*>(dib_->data()),
                                 static_cast<qsizetype>(dib_->size())));
        const QImage picture = DibToQImage(*dib_);
        if (!picture.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            mime->setData(QStringLiteral("image/png"), png);
        }
        // The clipboard takes ownership of mime, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(mime);
    }
    open_ = false;
    dib_.reset();
}

// A DIB is a BMP file without its 14-byte file header, so one is put in front and Qt's BMP reader
// does the decoding. A DIB whose header does not parse gives a null image, which Close() tests
// for.
QImage DibToQImage(const Bytes& dib) {
    const auto header = ParseDibHeader(dib);
    if (!header) {
        return {};
    }
    // The file header stores the pixel offset from the start of the file. If the bits begin 40
    // bytes into the DIB, the offset is 54; a 32 x 32 picture at 32 bits then has a DIB of 40 +
    // 4096 = 4136 bytes and a file size of 4150.
    const auto pixelOffset = 14 + DibBits(*header);
    QByteArray file("BM", 2);
    const auto appendU32 = [&file](std::uint32_t v) {
        // BMP fields are little-endian, so the lowest byte goes first whatever the host's order:
        // 54 becomes 36 00 00 00 in hex.
        for (int i = 0; i < 4; ++i) {
            file.append(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    appendU32(static_cast<std::uint32_t>(14 + dib.size()));
    // The two reserved 16-bit fields, written as one zero.
    appendU32(0);
    appendU32(static_cast<std::uint32_t>(pixelOffset));
    file.append(reinterpret_cast<const char*>(dib.data()), static_cast<qsizetype>(dib.size()));
    return QImage::fromData(file, "BMP");
}

// Qt keeps override cursors on a stack, so each Begin needs exactly one End; a missing End would
// leave the wait cursor showing.
void QtWaitCursor::Begin() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtWaitCursor::End() {
    QApplication::restoreOverrideCursor();
}

// Only the skin strip is known here. Another id, or a strip that cannot be read, gives nothing,
// and the dialog then passes a null strip to its buttons.
std::optional<RgbaImage> QtBitmapResources::LoadBitmap(int id) {
    if (id != IDB_SKIN) {
        return std::nullopt;
    }
    const QImage strip(QStringLiteral(":/carvel/skin.bmp"));
    if (strip.isNull()) {
        return std::nullopt;
    }
    return ToRgbaImage(strip);
}

} // namespace carvel
