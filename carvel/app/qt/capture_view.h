// The capture dialog on the screen: real widgets named after the control ids, placed
// from the dialog template, mirroring CCaptureDlg after every event it forwards.
#pragma once

#include "carvel/app/capture_dlg.h"
#include "carvel/app/qt/qt_ports.h"
#include "carvel/images/png_codec.h"

#include <QDialog>
#include <map>
#include <memory>

class QLabel;
class QListWidget;

namespace carvel {

class SkinButtonWidget;

// What the view uses instead of the real file dialogs, message boxes and clipboard
// (tests and the screenshot tool); null members fall back to the Qt implementations.
struct CaptureViewServices {
    IFileDialogs* files = nullptr;
    IMessageSink* messages = nullptr;
    IClipboard* clipboard = nullptr;
    IAboutLauncher* about = nullptr;
};

class CaptureView : public QDialog, private IAboutLauncher {
    Q_OBJECT
public:
    explicit CaptureView(CaptureViewServices services = {}, QWidget* parent = nullptr);
    ~CaptureView() override;

    const CCaptureDlg& Logic() const { return *logic_; }
    // Shows the logic's state in the widgets.
    void Refresh();
    // Opens a file handed over by the desktop, as the open button would.
    void OpenChosenFile(const std::string& path);

public slots:
    void done(int result) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ShowAboutBox() override;
    void Forward(void (CCaptureDlg::*handler)());

    QtFileDialogs qtFiles_;
    QtMessageSink qtMessages_;
    QtClipboard qtClipboard_;
    SpngDecoder png_;
    QtWaitCursor wait_;
    QtBitmapResources bitmaps_;
    FontMetrics font_;
    std::unique_ptr<CCaptureDlg> logic_;
    std::map<int, SkinButtonWidget*> buttons_;
    QListWidget* list_ = nullptr;
    QLabel* preview_ = nullptr;
    QRect previewBox_;
    bool destroyed_ = false;
};

} // namespace carvel
