// The Qt side of the dialog's small platform layer: message boxes, file dialogs, the
// clipboard, PNG decoding, the wait cursor, the bitmap resources, and the dialog font
// and colours every window of the program shares.
#pragma once

#include "carvel/app/dialog_ports.h"
#include "carvel/app/dialog_template.h"
#include "carvel/images/platform.h"

#include <QFileDialog>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

class QApplication;
class QWidget;

namespace carvel {

QImage ToQImage(const RgbaImage& image);
RgbaImage ToRgbaImage(const QImage& image);

// 宋体 9 pt where it exists, else the Song-style CJK face that stands in for it.
QFont DialogFont();
// The template's base units on the primary screen (TemplateBaseUnits at its DPI),
// whichever font DialogFont found.
FontMetrics DialogBaseUnits(const DialogTemplate& dialog);

// Background RGB(160, 180, 220) and black text for dialogs, message boxes and their
// static controls; lists and edit fields keep the system's window colours.
void ApplyDialogColours(QApplication& app);

// The program icon IDI_APP, both images, decoded by the formats core.
// Qt's own texts (the file dialogs, the message boxes' buttons) in Simplified
// Chinese, from Qt's translations (qt6-translations-l10n); false when they are not
// installed, and Qt's texts stay English.
bool InstallQtTranslation(QApplication& app);

QIcon AppIcon();

class QtMessageSink : public IMessageSink {
public:
    explicit QtMessageSink(QWidget* owner) : owner_(owner) {}
    void ShowMessage(const std::string& text, const std::string& caption) override;
    void SetOwner(QWidget* owner) { owner_ = owner; }

private:
    QWidget* owner_;
};

// "desc|patterns|desc|patterns||" turned into Qt name filters. Patterns match in
// either case (*.ICO also finds foo.ico and Foo.Ico), while the description shown
// stays exactly as given.
QStringList ToQtNameFilters(const std::string& filter);

// Qt's own file dialog as the program shows it: open (an existing file, found as
// FindTypedFile finds it: a name typed without extension gets `defaultExtension`, and
// case does not matter) or save (any name, no overwrite prompt), with the program's
// filters.
class CarvelFileDialog : public QFileDialog {
public:
    CarvelFileDialog(QWidget* owner, std::string defaultExtension, bool save);
    // The file chosen once the dialog was accepted.
    std::optional<std::string> ChosenPath() const;
    void accept() override;

private:
    std::string defaultExtension_;
    bool save_;
    std::optional<std::string> found_;
};

std::unique_ptr<CarvelFileDialog> MakeFileDialog(QWidget* owner, const std::string& filter,
                                                 const std::string& defaultExtension, bool save);

class QtFileDialogs : public IFileDialogs {
public:
    explicit QtFileDialogs(QWidget* owner) : owner_(owner) {}
    std::optional<std::string> AskOpenPath(const std::string& filter,
                                           const std::string& defaultExtension) override;
    std::optional<std::string> AskSavePath(const std::string& filter,
                                           const std::string& defaultExtension) override;
    void SetOwner(QWidget* owner) { owner_ = owner; }

private:
    QWidget* owner_;
};

// Collects the CF_DIB item between Open and Close and hands it to the system clipboard
// under the MIME type Qt maps to CF_DIB on Windows, and as image/png for other programs.
class QtClipboard : public IClipboard {
public:
    static constexpr const char* kDibMime =
        "application/x-qt-windows-mime;value=\"DeviceIndependentBitmap\"";
    bool Open() override;
    bool Empty() override;
    bool SetDib(Bytes dib) override;
    void Close() override;

private:
    bool open_ = false;
    std::optional<Bytes> dib_;
};

// The packed DIB as a picture (through a .BMP in memory); a null image when Qt cannot read it.
QImage DibToQImage(const Bytes& dib);

class QtWaitCursor : public IWaitCursor {
public:
    void Begin() override;
    void End() override;
};

class QtBitmapResources : public IBitmapResources {
public:
    std::optional<RgbaImage> LoadBitmap(int id) override;
};

} // namespace carvel
