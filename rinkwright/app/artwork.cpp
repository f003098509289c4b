/*
 * Paints the program's pictures in code, so none is loaded from a file. Artwork is the single
 * entry point: it picks a painter by name, and each painter fills a fresh QImage and returns it.
 * Only the two front-page pictures follow the requested size; the others have fixed dimensions and
 * coordinates. The front-page pictures also draw text, so a QGuiApplication must exist before they
 * are requested.
 */
#include "rinkwright/app/artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace rinkwright::qt {

namespace {

const QColor Ice(232, 242, 250);
const QColor Navy(16, 40, 96);
const QColor RinkRed(200, 24, 32);
const QColor RinkBlue(24, 72, 176);

// A puck with two crossed sticks on a navy disc, in the 16 colours of the VGA palette.
QImage WindowIcon() {
    QImage image(32, 32, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so the area outside the disc has to be cleared
    // first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 0, 128));
    p.setPen(QPen(Qt::white, 1.5));
    // Half of the 1.5 pen falls outside the rectangle, so the ring reaches from 0.75 to 31.25 and
    // stays within the 32 pixels.
    p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    p.setPen(QPen(QColor(192, 192, 192), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 7), QPointF(21, 23));
    p.drawLine(QPointF(24, 7), QPointF(11, 23));
    p.setPen(QPen(QColor(192, 192, 192), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(21, 23), QPointF(25, 23));
    p.drawLine(QPointF(11, 23), QPointF(7, 23));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(12, 12, 8, 5));
    p.end();
    // QPainter cannot paint on an indexed image, so the palette is applied last. ThresholdDither
    // picks the closest colour and keeps flat areas free of speckle.
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}

// The left triangle mirrors the right one about the middle, x becoming 32 - x: 6 turns into 26 and
// 28 into 4.
QImage Triangle(bool right) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF shape;
    if (right) {
        shape << QPointF(6, 4) << QPointF(28, 16) << QPointF(6, 28);
    } else {
        shape << QPointF(26, 4) << QPointF(4, 16) << QPointF(26, 28);
    }
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(RinkRed);
    p.drawPolygon(shape);
    return image;
}

// A plain shield with a puck and three stars: a league emblem of our own, 180 x 177,
// 256 colours.
QImage Emblem() {
    QImage image(180, 177, QImage::Format_ARGB32);
    image.fill(QColor(192, 192, 192));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shield;
    // The outline runs clockwise from the top centre. Its left half mirrors the right about x =
    // 90, for example 168 and 12, so a change to one curve needs its counterpart.
    shield.moveTo(90, 6);
    shield.cubicTo(120, 18, 150, 18, 168, 14);
    shield.cubicTo(172, 90, 150, 140, 90, 171);
    shield.cubicTo(30, 140, 8, 90, 12, 14);
    shield.cubicTo(30, 18, 60, 18, 90, 6);
    QLinearGradient fill(0, 0, 0, 177);
    fill.setColorAt(0, QColor(40, 70, 140));
    fill.setColorAt(1, Navy);
    p.setPen(QPen(Qt::white, 6));
    p.setBrush(fill);
    p.drawPath(shield);
    // The same path again with a thinner pen: 2 units of gold in the middle of 6 of white leave a
    // white edge of 2 on either side. Without a brush, the gradient stays as painted.
    p.setPen(QPen(QColor(220, 180, 60), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shield);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 180, 60));
    for (int i = 0; i < 3; ++i) {
        QPolygonF star;
        const QPointF centre(60 + 30 * i, 46);
        for (int k = 0; k < 10; ++k) {
            // Ten corners, 36 degrees apart, alternate between tips and notches. The start at -90
            // degrees points up because y grows downwards: the first tip of the first star is at
            // (60, 35).
            const double radius = k % 2 == 0 ? 11 : 4.5;
            const double angle = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
            star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        }
        p.drawPolygon(star);
    }
    p.setBrush(Qt::black);
    p.setPen(QPen(QColor(90, 90, 90), 2));
    // The puck is built from the bottom up. The side, y 80 to 104, hides the upper half of this
    // ellipse, and the top face, centred on y = 80, then covers the side's straight upper edge.
    p.drawEllipse(QRectF(52, 92, 76, 24));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(52, 80, 76, 24));
    p.setPen(QPen(QColor(90, 90, 90), 2));
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QRectF(52, 68, 76, 24));
    p.end();
    return image.convertToFormat(QImage::Format_Indexed8);
}

// Lines and spots are placed by fractions of the area, while pen widths and spot radius stay
// fixed. The painter's pen and brush are left changed, so the caller must set its own afterwards.
void DrawRink(QPainter& p, const QRectF& area) {
    p.setPen(QPen(Navy, 3));
    p.setBrush(Ice);
    p.drawRoundedRect(area, area.height() / 4, area.height() / 4);
    const double x = area.left();
    const double w = area.width();
    p.setPen(QPen(RinkRed, 4));
    p.drawLine(QPointF(x + w / 2, area.top()), QPointF(x + w / 2, area.bottom()));
    p.setPen(QPen(RinkBlue, 5));
    p.drawLine(QPointF(x + w / 3, area.top()), QPointF(x + w / 3, area.bottom()));
    p.drawLine(QPointF(x + 2 * w / 3, area.top()), QPointF(x + 2 * w / 3, area.bottom()));
    p.setPen(QPen(RinkRed, 2));
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::NoPen);
    p.setBrush(RinkRed);
    for (const double fx : {0.18, 0.82}) {
        for (const double fy : {0.25, 0.75}) {
            p.drawEllipse(QPointF(x + w * fx, area.top() + area.height() * fy), 4, 4);
        }
    }
    p.setPen(QPen(RinkRed, 2));
    p.drawLine(QPointF(x + w * 0.06, area.top() + 6), QPointF(x + w * 0.06, area.bottom() - 6));
    p.drawLine(QPointF(x + w * 0.94, area.top() + 6), QPointF(x + w * 0.94, area.bottom() - 6));
}

QImage FrontTitle(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Navy);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF rink(size.width() * 0.05, size.height() * 0.08, size.width() * 0.9,
                      size.height() * 0.84);
    DrawRink(p, rink);
    QFont title("Sans Serif");
    // A pixel size ties the letters to the picture, not to the screen's resolution. A height of
    // 177 gives 35; below 60 the minimum of 12 takes over.
    title.setPixelSize(std::max(12, size.height() / 5));
    title.setBold(true);
    p.setFont(title);
    // The title sits on a plate of ice so the lines do not run through the letters.
    p.setPen(Qt::NoPen);
    p.setBrush(Ice);
    p.drawRoundedRect(rink.adjusted(rink.width() * 0.12, rink.height() * 0.2, -rink.width() * 0.12,
                                    -rink.height() * 0.2),
                      8, 8);
    p.setPen(QPen(Navy));
    // Cutting a fifth off the bottom raises the centre of the text to 40% of the rink's height,
    // which leaves room for the line below.
    p.drawText(rink.adjusted(0, 0, 0, -rink.height() / 5), Qt::AlignCenter, "Rinkwright");
    QFont sub("Sans Serif");
    sub.setPixelSize(std::max(8, size.height() / 12));
    p.setFont(sub);
    // Lowering the top edge by 1 / 2.2 puts this line's centre at about 73% of the rink's height,
    // still on the plate, which ends at 80%.
    p.drawText(rink.adjusted(0, rink.height() / 2.2, 0, 0), Qt::AlignCenter,
               "Database editor  -  Editor v1.0");
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(rink.center().x() - 9, rink.bottom() - rink.height() / 5, 18, 7));
    return image;
}

QImage FrontBand(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font("Sans Serif");
    // A third of the band's height, but at least 8 pixels; the minimum applies below a height of
    // 24.
    font.setPixelSize(std::max(8, size.height() / 3));
    p.setFont(font);
    p.setPen(Navy);
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, "Click anywhere to start");
    return image;
}

} // namespace

// Names are compared exactly, including case.
QImage Artwork(const QString& name, QSize size) {
    // isEmpty is true when either side is zero or negative, so a size with only one usable side is
    // replaced as a whole.
    if (size.isEmpty()) {
        size = QSize(180, 177);
    }
    if (name == "window-icon") {
        return WindowIcon();
    }
    if (name == "triangle-right" || name == "triangle-left") {
        return Triangle(name == "triangle-right");
    }
    if (name == "emblem") {
        return Emblem();
    }
    if (name == "frontpg-title") {
        return FrontTitle(size);
    }
    if (name == "frontpg-band") {
        return FrontBand(size);
    }
    // An unknown name yields a null image, which the caller can detect with isNull.
    return {};
}

} // namespace rinkwright::qt
