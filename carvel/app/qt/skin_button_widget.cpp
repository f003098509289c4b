/*
 * Paints a push button from the picture, text rectangle and colour that a CSkinButton returns for
 * the button's current state. SetSkin stores the skin and schedules a repaint; paintEvent then
 * queries it afresh each time.
 */
#include "carvel/app/qt/skin_button_widget.h"

#include "carvel/app/qt/qt_ports.h"

#include <QPainter>

namespace carvel {

namespace {

// Takes 0xRRGGBB and ignores the top byte: 0xA0B4DC gives 160, 180, 220.
QColor ToQColor(std::uint32_t rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

} // namespace

SkinButtonWidget::SkinButtonWidget(const QString& text, QWidget* parent)
    : QPushButton(text, parent) {
    // Qt no longer erases the background, so paintEvent has to cover the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SkinButtonWidget::SetSkin(const CSkinButton* skin) {
    // Not owned: the skin must outlive its use here, or be replaced with null first.
    skin_ = skin;
    update();
}

void SkinButtonWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(kSysButtonFace));
    if (skin_ == nullptr) {
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
        return;
    }
    // The order is focused, pressed, disabled.
    const ButtonPaint paint = skin_->DrawItem({hasFocus(), isDown(), !isEnabled()});
    painter.drawImage(0, 0, ToQImage(paint.image));
    painter.setFont(font());
    painter.setPen(ToQColor(paint.textColour));
    const QRect textRect(paint.textRect.x, paint.textRect.y, paint.textRect.width,
                         paint.textRect.height);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace carvel
