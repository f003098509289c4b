/*
 * Shows the capture dialog's logic as Qt widgets and keeps the two in step. The constructor builds
 * the logic object, creates the widgets from its template, connects their signals and only then
 * initialises the logic, whose skins the buttons borrow. After that, a user event goes to the
 * logic first and Refresh then copies the logic's state back into the widgets. The logic's cleanup
 * runs once, either when the dialog is done or in the destructor, and destroyed_ records that it
 * has run.
 */
#include "carvel/app/qt/capture_view.h"

#include "carvel/app/qt/about_view.h"
#include "carvel/app/qt/skin_button_widget.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>

namespace carvel {

namespace {

QRect Placed(const ControlTemplate& control, const FontMetrics& font) {
    const PixelRect r = DuToPixels(control.rect, font);
    return {r.x, r.y, r.width, r.height};
}

} // namespace

CaptureView::CaptureView(CaptureViewServices services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      qtFiles_(this), qtMessages_(this), font_(DialogBaseUnits(CaptureTemplate())) {
    // The ports hold references to this view's members and to the view itself, so logic_ is
    // declared after those members and is destroyed before them. A service that was passed in
    // takes the place of the built-in one.
    logic_ = std::make_unique<CCaptureDlg>(
        CaptureDlgPorts{services.files ? *services.files : qtFiles_,
                        services.messages ? *services.messages : qtMessages_,
                        services.clipboard ? *services.clipboard : qtClipboard_, &png_,
                        services.about ? *services.about : *this, wait_, bitmaps_},
        font_);

    const DialogTemplate& t = logic_->Template();
    setObjectName(QStringLiteral("IDD_CAPTURE"));
    setWindowTitle(QString::fromStdString(t.caption));
    setWindowIcon(AppIcon());
    setFont(DialogFont());
    setFixedSize(DuToPixelsX(t.width, font_), DuToPixelsY(t.height, font_));

    // Qt's default tab order follows the order in which child widgets are created, so walking the
    // template in order gives its tab order. The code after the loop uses list_, preview_ and the
    // five buttons without checks, so the template has to supply them.
    for (const auto& control : t.controls) {
        const QString name = QString::fromStdString(control.name);
        switch (control.kind) {
        case ControlClass::Button: {
            auto* button = new SkinButtonWidget(QString::fromStdString(control.text), this);
            button->setObjectName(name);
            button->setGeometry(Placed(control, font_));
            button->setDefault(control.defaultButton);
            buttons_[control.id] = button;
            break;
        }
        case ControlClass::ListBox:
            list_ = new QListWidget(this);
            list_->setObjectName(name);
            list_->setGeometry(Placed(control, font_));
            list_->setPalette(QPalette());
            // A list box's scroll bar shows only when its items overflow it; it has no
            // horizontal one, a long path is cut at the right edge.
            list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list_->setTextElideMode(Qt::ElideNone);
            list_->setUniformItemSizes(true);
            break;
        case ControlClass::Static:
            preview_ = new QLabel(this);
            preview_->setObjectName(name);
            previewBox_ = Placed(control, font_);
            preview_->setGeometry(previewBox_);
            preview_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            break;
        }
    }

    connect(buttons_[IDOK], &QPushButton::clicked, this, [this] { Forward(&CCaptureDlg::OnOK); });
    connect(buttons_[IDCANCEL], &QPushButton::clicked, this, &QDialog::reject);
    connect(buttons_[IDC_SAVE_ICON], &QPushButton::clicked, this,
            [this] { Forward(&CCaptureDlg::OnSaveIcon); });
    connect(buttons_[IDC_COPY_ICON], &QPushButton::clicked, this,
            [this] { Forward(&CCaptureDlg::OnCopyIcon); });
    connect(buttons_[IDC_ABOUT], &QPushButton::clicked, this,
            [this] { Forward(&CCaptureDlg::OnAboutButton); });
    // The row is -1 when no item is current.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        logic_->OnSelChangeIconList(row);
        Refresh();
    });

    // OnInitDialog loads the skins, so it must run before they are handed out. Each pointer leads
    // into the logic's fixed array of button slots and holds for as long as logic_ lives.
    logic_->OnInitDialog();
    for (auto& [id, button] : buttons_) {
        button->SetSkin(&logic_->Button(id).skin);
    }
    Refresh();
    // Focus starts on the first tab stop.
    buttons_[IDOK]->setFocus();
}

// Covers a dialog that is destroyed without done() having run.
CaptureView::~CaptureView() {
    if (!destroyed_) {
        logic_->OnDestroy();
    }
}

// Refreshes even when the handler returned early, for example after a cancelled file dialog; an
// unchanged state then leaves the list's items alone.
void CaptureView::Forward(void (CCaptureDlg::*handler)()) {
    ((*logic_).*handler)();
    Refresh();
}

void CaptureView::OpenChosenFile(const std::string& path) {
    logic_->OpenChosenFile(path);
    Refresh();
}

void CaptureView::Refresh() {
    // Items() returns by value; binding it to a const reference keeps the temporary alive until
    // the function ends.
    const auto& items = logic_->Items();
    bool same = list_->count() == static_cast<int>(items.size());
    // The list is refilled only when its count or a text differs, so a mere change of selection
    // keeps the existing items.
    for (int i = 0; same && i < list_->count(); ++i) {
        same = list_->item(i)->text().toStdString() == items[static_cast<std::size_t>(i)].text;
    }
    {
        // Without the blocker, clearing the list or setting the row could report a row change back
        // to the logic, which could lose its selection and enter Refresh again.
        const QSignalBlocker block(list_);
        if (!same) {
            list_->clear();
            for (const auto& item : items) {
                list_->addItem(QString::fromStdString(item.text));
            }
        }
        list_->setCurrentRow(logic_->Selection());
    }

    if (const auto& picture = logic_->Preview()) {
        const QPixmap pixmap = QPixmap::fromImage(ToQImage(*picture));
        preview_->setPixmap(pixmap);
        // An icon static takes the icon's own size, from its top-left corner.
        preview_->setGeometry(previewBox_.x(), previewBox_.y(), pixmap.width(), pixmap.height());
    } else {
        // With no picture, the label goes back to the full box of the template, since the last
        // picture may have resized it.
        preview_->clear();
        preview_->setGeometry(previewBox_);
    }

    for (auto& [id, button] : buttons_) {
        button->setEnabled(logic_->IsEnabled(id));
    }
}

// QDialog's accept() and reject() both end here, so the cancel button does too. The flag is set
// first, so that neither a second call nor the destructor repeats the cleanup.
void CaptureView::done(int result) {
    if (!destroyed_) {
        destroyed_ = true;
        logic_->OnDestroy();
    }
    QDialog::done(result);
}

void CaptureView::contextMenuEvent(QContextMenuEvent* event) {
    // Window managers here give programs no system menu, so its item lives here.
    QMenu menu(this);
    for (const auto& item : logic_->SystemMenu()) {
        if (item.id == 0) {
            menu.addSeparator();
            continue;
        }
        // The action keeps its own copy of the id instead of a reference to the loop's item.
        const unsigned id = item.id;
        menu.addAction(QString::fromStdString(item.text), this, [this, id] {
            logic_->OnSysCommand(id);
            Refresh();
        });
    }
    menu.exec(event->globalPos());
}

// The logic calls this through its about port when no other launcher was given. exec() blocks
// until the box is closed.
void CaptureView::ShowAboutBox() {
    AboutView about(this);
    about.exec();
}

} // namespace carvel
