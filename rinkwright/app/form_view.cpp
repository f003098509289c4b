/*
 * Shows one ui::Form as a Qt window and reports what the user does in it as ui events. The
 * constructor builds the menu and the control widgets once; Sync then copies the form's state into
 * them and can be run again after that state changes. In the other direction, Qt signals and the
 * event filter pass through Send, which dispatches under the form's name. The syncing_ flag and
 * the signal blockers keep a copy into the widgets from coming back as user input. Once Detach has
 * dropped the form, Sync and Send do nothing.
 */
#include "rinkwright/app/form_view.h"

#include "rinkwright/app/artwork.h"
#include "rinkwright/frame/records/cp1252.h"
#include "rinkwright/frame/toolkit/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <optional>
#include <string>

namespace rinkwright::qt {

namespace {

// Property that holds a widget's control name for eventFilter. The client area holds an empty but
// valid string, so a click on the bare form is sent with an empty name, while an object without
// the property is left to Qt.
constexpr const char* ControlName = "rinkwrightControl";

QColor ToQColor(ui::Color color) {
    return QColor(color.red, color.green, color.blue);
}

// Left is also the fallback for a value outside the enum. The vertical part is top throughout;
// panels mask it out and centre instead.
Qt::Alignment ToAlignment(ui::Alignment alignment) {
    switch (alignment) {
    case ui::Alignment::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case ui::Alignment::Center:
        return Qt::AlignHCenter | Qt::AlignTop;
    case ui::Alignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

// Two small arrow buttons stacked: a spin button whose halves are separate events.
class SpinWidget final : public QWidget {
public:
    explicit SpinWidget(QWidget* parent) : QWidget(parent) {
        up_ = new QToolButton(this);
        up_->setArrowType(Qt::UpArrow);
        up_->setObjectName("up");
        down_ = new QToolButton(this);
        down_->setArrowType(Qt::DownArrow);
        down_->setObjectName("down");
    }
    QToolButton* Up() const { return up_; }
    QToolButton* Down() const { return down_; }

protected:
    void resizeEvent(QResizeEvent*) override {
        // With an odd height the lower button takes the spare pixel: 25 splits into 12 and 13,
        // leaving no gap.
        const int half = height() / 2;
        up_->setGeometry(0, 0, width(), half);
        down_->setGeometry(0, half, width(), height() - half);
    }

private:
    QToolButton* up_;
    QToolButton* down_;
};

// A 3-D panel: raised or inset by its bevel style, its caption centred on it.
class PanelWidget final : public QFrame {
public:
    explicit PanelWidget(QWidget* parent) : QFrame(parent) {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(2);
        setAutoFillBackground(true);
        // Qt sends drag and drop events only to widgets that accept drops, so without this the
        // event filter would not see a drop on a panel.
        setAcceptDrops(true);
    }
    void SetCaption(const QString& caption, Qt::Alignment alignment) {
        // Sync calls this on every pass, so an unchanged caption must not cause a repaint.
        if (caption != caption_ || alignment != alignment_) {
            caption_ = caption;
            alignment_ = alignment;
            // Tests and screen readers read the caption here.
            setProperty("caption", caption);
            update();
        }
    }
    // Only 2 is drawn sunken; any other value, 0 included, gives a raised panel.
    void SetBevel(int bevel) { setFrameShadow(bevel == 2 ? QFrame::Sunken : QFrame::Raised); }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        if (caption_.isEmpty()) {
            return;
        }
        QPainter painter(this);
        painter.setFont(font());
        // The 2-pixel margin on each side matches the 4 taken off the eliding width: contents 100
        // pixels wide leave 96 for the text in both places.
        painter.drawText(
            contentsRect().adjusted(2, 0, -2, 0), static_cast<int>(alignment_ | Qt::AlignVCenter),
            painter.fontMetrics().elidedText(caption_, Qt::ElideRight, contentsRect().width() - 4));
    }

private:
    QString caption_;
    Qt::Alignment alignment_ = Qt::AlignHCenter;
};

} // namespace

QString FromWindows1252(const std::string& text) {
    // Every code point of the code page fits one UTF-16 unit.
    QString result;
    result.reserve(static_cast<qsizetype>(text.size()));
    for (char c : text) {
        // Where char is signed, a byte such as 0xE9 is negative; the cast makes it 233 before the
        // lookup.
        result += QChar(static_cast<char16_t>(Windows1252CodePoint(static_cast<unsigned char>(c))));
    }
    return result;
}

std::string ToWindows1252(const QString& text) {
    // A character the code page has no byte for cannot be held by the logic; it is
    // dropped, so the box never shows it again as something else.
    std::string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    // Going through UCS-4 joins surrogate pairs, so a character outside the 16-bit range is looked
    // up, and dropped, as one character and not as two halves.
    for (const char32_t c : text.toUcs4()) {
        if (const std::optional<unsigned char> byte = Windows1252Byte(c)) {
            result.push_back(static_cast<char>(*byte));
        }
    }
    return result;
}

// The form is kept as a pointer so that Detach can clear it; the window system is kept by
// reference and must outlive the view. Build has to run before Sync, which finds the widgets by
// the names Build stored.
FormView::FormView(ui::Form& form, ui::WindowSystem& system, double dotsPerInch)
    : QWidget(nullptr), form_(&form), system_(system), dpi_(dotsPerInch) {
    setObjectName(QString::fromStdString(form.Name()));
    setAttribute(Qt::WA_DeleteOnClose, false);
    Build();
    Sync();
}

// Form coordinates are in twips, 1440 to the inch, so at 96 dots per inch 1500 twips come to 100
// pixels.
int FormView::Px(int twips) const {
    return ui::TwipsToPixels(twips, dpi_);
}

void FormView::Build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!form_->MenuBar().empty()) {
        menuBar_ = new QMenuBar(this);
        layout->setMenuBar(menuBar_);
        BuildMenu();
    }
    client_ = new QWidget(this);
    client_->setObjectName("client");
    client_->setAutoFillBackground(true);
    client_->setProperty(ControlName, QString());
    client_->installEventFilter(this);
    layout->addWidget(client_);
    for (const ui::Control& control : form_->Controls()) {
        QWidget* parent = client_;
        if (!control.parent.empty()) {
            // Only widgets already made can be found here, so a container must stand before its
            // children in Controls(). A child whose parent is not found lands on the client area,
            // and its position then counts from there.
            parent = widgets_.value(QString::fromStdString(control.parent), client_);
        }
        // A control without a widget is not stored, and Sync passes over it for that reason.
        if (QWidget* widget = MakeWidget(control, parent)) {
            widgets_.insert(QString::fromStdString(control.name), widget);
        }
    }
    if (!form_->icon.empty()) {
        setWindowIcon(QIcon(QPixmap::fromImage(Artwork(QString::fromStdString(form_->icon)))));
    }
}

void FormView::BuildMenu() {
    const auto& items = form_->MenuBar();
    // Searches the whole list and not just the items handled so far, because an item must be made
    // as a menu before its children are reached.
    auto hasChildren = [&](const std::string& name) {
        for (const ui::MenuItem& item : items) {
            if (item.parent == name) {
                return true;
            }
        }
        return false;
    };
    for (const ui::MenuItem& item : items) {
        const QString name = QString::fromStdString(item.name);
        const QString caption = QString::fromStdString(item.caption);
        // The parent is looked up among the menus made so far, so the list must name a parent
        // before its children.
        QMenu* parentMenu = item.parent.empty()
                                ? nullptr
                                : menus_.value(QString::fromStdString(item.parent), nullptr);
        // Top-level items and items with children become menus; the rest become plain actions.
        // With File at the top, Recent under it and one entry under Recent, the first two are
        // menus and the entry is an action.
        if (hasChildren(item.name) || item.parent.empty()) {
            QMenu* menu = parentMenu ? parentMenu->addMenu(caption) : menuBar_->addMenu(caption);
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            menus_.insert(name, menu);
            // The menu's own action is stored beside the plain ones, so SyncMenu can treat titles
            // and entries alike.
            actions_.insert(name, menu->menuAction());
            if (!hasChildren(item.name)) {
                // A title without items: the command is the title itself.
                connect(menu, &QMenu::aboutToShow, this, [this, name, menu] {
                    menu->hide();
                    Send(ui::MenuCommand(name.toStdString()));
                });
            }
            continue;
        }
        QAction* action = parentMenu->addAction(caption);
        action->setObjectName(name);
        actions_.insert(name, action);
        connect(action, &QAction::triggered, this,
                [this, name] { Send(ui::MenuCommand(name.toStdString())); });
    }
}

// Creates the widget and connects its events, leaving its contents and position to SyncControl.
// The handlers capture the name by value and not the control, so they do not depend on the control
// staying where it is. The Qt parent owns the result; null means the control has nothing to show
// on the form.
QWidget* FormView::MakeWidget(const ui::Control& control, QWidget* parent) {
    const QString name = QString::fromStdString(control.name);
    QWidget* widget = nullptr;
    switch (control.kind) {
    case ui::ControlKind::Frame3D: {
        auto* box = new QGroupBox(parent);
        // Frames cover what lies under them (the emblem under the player panels).
        box->setAutoFillBackground(true);
        widget = box;
        // Frames, panels, labels and pictures report through the event filter, while the kinds
        // further down use the signals of their own widgets.
        widget->installEventFilter(this);
        break;
    }
    case ui::ControlKind::Panel3D: {
        widget = new PanelWidget(parent);
        widget->installEventFilter(this);
        break;
    }
    case ui::ControlKind::Label:
    case ui::ControlKind::Picture: {
        auto* label = new QLabel(parent);
        // Courier labels hold tables whose lines must stay lines; other labels wrap.
        label->setWordWrap(control.kind == ui::ControlKind::Label && !control.font.fixedPitch);
        // Otherwise Qt would guess the format, and a caption that looks like HTML would be shown
        // as markup.
        label->setTextFormat(Qt::PlainText);
        widget = label;
        widget->installEventFilter(this);
        break;
    }
    case ui::ControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        connect(list, &QListWidget::currentRowChanged, this, [this, name](int row) {
            // Row -1 means that no line is current, as after clearing the list, and is not a
            // choice to report.
            if (!syncing_ && row >= 0) {
                Send(ui::ClickOn(name.toStdString(), row));
            }
        });
        widget = list;
        break;
    }
    case ui::ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->setMaxVisibleItems(20);
        // This signal comes only from the user's choice, and also when the entry already shown is
        // picked again, which an index-change signal would miss.
        connect(combo, &QComboBox::activated, this, [this, name](int index) {
            if (!syncing_) {
                Send(ui::ClickOn(name.toStdString(), index));
            }
        });
        widget = combo;
        break;
    }
    case ui::ControlKind::TextBox: {
        auto* edit = new QLineEdit(parent);
        // Unlike textChanged, textEdited is not emitted by setText, so text written by a sync is
        // not reported as typing.
        connect(edit, &QLineEdit::textEdited, this, [this, name](const QString& text) {
            Send(ui::TextChanged(name.toStdString(), ToWindows1252(text)));
        });
        connect(edit, &QLineEdit::returnPressed, this,
                [this, name] { Send(ui::EnterIn(name.toStdString())); });
        widget = edit;
        break;
    }
    case ui::ControlKind::SpinButton: {
        auto* spin = new SpinWidget(parent);
        connect(spin->Up(), &QToolButton::clicked, this,
                [this, name] { Send(ui::SpinUp(name.toStdString())); });
        connect(spin->Down(), &QToolButton::clicked, this,
                [this, name] { Send(ui::SpinDown(name.toStdString())); });
        widget = spin;
        break;
    }
    case ui::ControlKind::HScrollBar: {
        auto* bar = new QScrollBar(Qt::Horizontal, parent);
        connect(bar, &QScrollBar::valueChanged, this, [this, name](int value) {
            if (!syncing_) {
                // A scroll bar shares the text box's event: the text stays empty and the new
                // position travels in index.
                ui::Event event = ui::TextChanged(name.toStdString(), {});
                event.index = value;
                Send(event);
            }
        });
        widget = bar;
        break;
    }
    case ui::ControlKind::CommonDialog:
        return nullptr;
    }
    widget->setObjectName(name);
    widget->setProperty(ControlName, name);
    return widget;
}

void FormView::Sync() {
    if (form_ == nullptr) {
        return;
    }
    syncing_ = true;
    setWindowTitle(QString::fromStdString(form_->caption));
    QPalette palette = client_->palette();
    palette.setColor(QPalette::Window, ToQColor(form_->backColor));
    client_->setPalette(palette);
    // The form's height covers the client area only. A client 300 pixels high under a 22-pixel
    // menu bar needs a window of 322.
    const int menuHeight = menuBar_ ? menuBar_->sizeHint().height() : 0;
    setFixedSize(Px(form_->place.width), Px(form_->place.height) + menuHeight);
    move(Px(form_->place.left), Px(form_->place.top));
    for (const ui::Control& control : form_->Controls()) {
        if (QWidget* widget = widgets_.value(QString::fromStdString(control.name), nullptr)) {
            SyncControl(control, widget);
        }
    }
    SyncMenu();
    syncing_ = false;
}

// Sets what all widgets share first, then what belongs to the kind, found by the widget's class. A
// spin button matches no branch and needs only the shared part.
void FormView::SyncControl(const ui::Control& control, QWidget* widget) {
    const QRect geometry(Px(control.rect.left), Px(control.rect.top), Px(control.rect.width),
                         Px(control.rect.height));
    if (widget->geometry() != geometry) {
        widget->setGeometry(geometry);
    }
    QFont font = widget->font();
    font.setPointSizeF(control.font.points);
    font.setFamily(control.font.fixedPitch ? "Courier New" : "Sans Serif");
    // If the family is not installed, the hint steers Qt to a similar font; for fixed pitch that
    // keeps table columns aligned.
    font.setStyleHint(control.font.fixedPitch ? QFont::TypeWriter : QFont::SansSerif);
    widget->setFont(font);
    widget->setEnabled(control.enabled);
    const QString caption = FromWindows1252(control.caption);

    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setTitle(caption);
    } else if (control.kind == ui::ControlKind::Panel3D) {
        // PanelWidget has no meta-object of its own for qobject_cast to test. The control's kind
        // vouches for the cast, since MakeWidget chose the class by that same kind.
        auto* panel = static_cast<PanelWidget*>(widget);
        panel->SetCaption(caption, ToAlignment(control.alignment) & Qt::AlignHorizontal_Mask);
        panel->SetBevel(control.bevel);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (control.kind == ui::ControlKind::Picture) {
            // Pictures are drawn once per size; a sync only redraws what changed.
            const QString key = QString("%1 %2x%3")
                                    .arg(QString::fromStdString(control.picture))
                                    .arg(geometry.width())
                                    .arg(geometry.height());
            if (label->property("pictureKey").toString() != key) {
                QPixmap pixmap = QPixmap::fromImage(
                    Artwork(QString::fromStdString(control.picture), geometry.size()));
                if (control.stretch && !pixmap.isNull()) {
                    pixmap = pixmap.scaled(geometry.size(), Qt::IgnoreAspectRatio,
                                           Qt::SmoothTransformation);
                }
                label->setPixmap(pixmap);
                label->setAlignment(Qt::AlignCenter);
                label->setProperty("pictureKey", key);
            }
        } else {
            // Captions of several lines break them with CR LF.
            QString text = caption;
            text.replace("\r\n", "\n");
            label->setText(text);
            label->setAlignment(ToAlignment(control.alignment));
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, ToQColor(control.foreColor));
            label->setPalette(palette);
        }
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        QStringList items;
        for (const std::string& item : control.items) {
            items << FromWindows1252(item);
        }
        // Refilling the list would lose its scroll position, so it happens only when a line
        // differs. Comparing the counts first means item(i) exists for each i in the loop.
        bool same = list->count() == items.size();
        for (int i = 0; same && i < items.size(); ++i) {
            same = list->item(i)->text() == items[i];
        }
        // Refilling the list and setting its row would emit currentRowChanged. Only the list's own
        // signals are held back; its model still tells the view what to repaint.
        const QSignalBlocker block(list);
        if (!same) {
            list->clear();
            list->addItems(items);
        }
        if (control.listIndex < 0) {
            // Through the view's own setter, so that Qt counts the list as having a current
            // line chosen and does not pick the first one itself when the list takes the
            // focus: which line is highlighted is the logic's to say.
            list->setCurrentIndex(QModelIndex());
            list->clearSelection();
        } else {
            list->setCurrentRow(control.listIndex);
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStringList items;
        for (const std::string& item : control.items) {
            items << FromWindows1252(item);
        }
        bool same = combo->count() == items.size();
        for (int i = 0; same && i < items.size(); ++i) {
            same = combo->itemText(i) == items[i];
        }
        const QSignalBlocker block(combo);
        if (!same) {
            combo->clear();
            combo->addItems(items);
        }
        // Must follow the refill, since Qt selects the first entry when items are added to an
        // empty box. An index of -1 leaves no entry shown.
        combo->setCurrentIndex(control.listIndex);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        const QString text = FromWindows1252(control.text);
        // setText moves the cursor to the end and clears the undo history, so writing back the
        // same text would disturb someone typing in the middle.
        if (edit->text() != text) {
            edit->setText(text);
        }
        edit->setAlignment(Qt::AlignCenter);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Text, ToQColor(control.foreColor));
        palette.setColor(QPalette::Base, ToQColor(control.backColor));
        edit->setPalette(palette);
    } else if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
        // Narrowing the range can move the old value and emit valueChanged for a position the user
        // never chose.
        const QSignalBlocker block(bar);
        // The range goes first because setValue clamps to it: moving from 0..10 to 0..50 with
        // value 40, the other order would stop at 10.
        bar->setRange(control.minimum, control.maximum);
        bar->setValue(control.value);
    }
    // Comes last, so that a control being shown already has its new contents.
    widget->setVisible(control.visible);
}

void FormView::SyncMenu() {
    for (const ui::MenuItem& item : form_->MenuBar()) {
        QAction* action = actions_.value(QString::fromStdString(item.name), nullptr);
        if (action == nullptr) {
            continue;
        }
        action->setText(QString::fromStdString(item.caption));
        action->setVisible(item.visible);
        action->setEnabled(item.enabled);
        // An item is checkable only while it is checked. Clicking an unmarked one therefore does
        // not make Qt tick it; the mark appears when the form's item says so at a sync.
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
    }
}

// The single way out to the logic. Events raised while Sync runs are the view's own doing and are
// dropped, as are those that arrive after Detach.
void FormView::Send(const ui::Event& event) {
    if (form_ == nullptr || syncing_) {
        return;
    }
    system_.Dispatch(form_->Name(), event);
}

// The form is cleared first, so nothing raised by hiding can reach it. Hiding, unlike closing,
// does not pass through closeEvent and sends no further CloseRequest. deleteLater waits for the
// event loop, so this may be called from a handler that the view's own Send is still running.
void FormView::Detach() {
    form_ = nullptr;
    hide();
    deleteLater();
}

void FormView::closeEvent(QCloseEvent* event) {
    // The window's logic decides what closing means; the view only reports it.
    event->ignore();
    Send(ui::CloseRequest());
}

// Turns left clicks and drops on the watched widgets into form events. Returning true ends the
// handling there, so a click on a label inside a panel is not reported a second time for the
// panel.
bool FormView::eventFilter(QObject* watched, QEvent* event) {
    const QVariant control = watched->property(ControlName);
    if (!control.isValid()) {
        return QWidget::eventFilter(watched, event);
    }
    const std::string name = control.toString().toStdString();
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Send(ui::ClickOn(name));
            return true;
        }
        break;
    case QEvent::DragEnter:
        // Qt delivers the drop only if the entering drag was accepted. What is being dragged is
        // not looked at, and DroppedOn gets just the target's name.
        static_cast<QDragEnterEvent*>(event)->acceptProposedAction();
        return true;
    case QEvent::Drop:
        static_cast<QDropEvent*>(event)->acceptProposedAction();
        Send(ui::DroppedOn(name));
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace rinkwright::qt
