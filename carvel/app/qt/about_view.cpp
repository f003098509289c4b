/*
 * Builds the About box's widgets from its template and lets CAboutBox decide when to close. The
 * constructor loads the skin into the logic object first, then walks the template's controls,
 * making a skinned button or a label for each. A click goes to the logic, and the dialog is
 * rejected once the logic reports a close request.
 */
#include "carvel/app/qt/about_view.h"

#include "carvel/app/qt/qt_ports.h"
#include "carvel/app/qt/skin_button_widget.h"

#include <QLabel>

namespace carvel {

namespace {

QRect Placed(const ControlTemplate& control, const FontMetrics& font) {
    const PixelRect r = DuToPixels(control.rect, font);
    return {r.x, r.y, r.width, r.height};
}

} // namespace

AboutView::AboutView(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      logic_(DialogBaseUnits(AboutTemplate())) {
    const FontMetrics font = DialogBaseUnits(AboutTemplate());
    const DialogTemplate& t = logic_.Template();
    setObjectName(QStringLiteral("IDD_ABOUT"));
    setWindowTitle(QString::fromStdString(t.caption));
    setFont(DialogFont());
    setFixedSize(DuToPixelsX(t.width, font), DuToPixelsY(t.height, font));

    QtBitmapResources bitmaps;
    const auto strip = bitmaps.LoadBitmap(IDB_SKIN);
    logic_.OnInitDialog(strip ? &*strip : nullptr);

    for (const auto& control : t.controls) {
        const QString text = QString::fromStdString(control.text);
        // Each button in the template gets the close button's skin and handler, which fits because
        // the template has just one. A second button would need its own branch.
        if (control.kind == ControlClass::Button) {
            auto* button = new SkinButtonWidget(text, this);
            button->setObjectName(QString::fromStdString(control.name));
            button->setGeometry(Placed(control, font));
            button->setDefault(control.defaultButton);
            button->SetSkin(&logic_.CloseButton());
            connect(button, &QPushButton::clicked, this, [this] {
                logic_.OnAboutClose();
                if (logic_.CloseRequested()) {
                    reject();
                }
            });
            continue;
        }
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromStdString(control.name));
        label->setGeometry(Placed(control, font));
        // The template's 20 x 20 units come to 30 x 30 pixels with 6 x 12 base units, too small
        // for a 32-pixel icon, so the label is resized to the pixmap.
        if (control.iconImage) {
            // An icon static shows the icon at its own size from its top-left corner.
            const QPixmap icon = AppIcon().pixmap(32, 32);
            label->setPixmap(icon);
            label->resize(icon.size());
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        } else {
            label->setText(text);
            label->setTextFormat(Qt::PlainText);
            // The box is one line of 宋体; a stand-in face with a taller line would be
            // cut, so the box grows downwards to the line it needs.
            const int line = label->fontMetrics().height();
            if (label->height() < line) {
                label->resize(label->width(), line);
            }
            label->setAlignment(control.centred ? Qt::AlignHCenter | Qt::AlignTop
                                                : Qt::AlignLeft | Qt::AlignTop);
        }
    }
}

} // namespace carvel
