// rinkwright-desktop-icons OUTDIR SIZE...: the desktop's icon of rinkwright at each SIZE, as
// OUTDIR/SIZE.png. The picture is the program's window icon — a puck under two crossed
// sticks on a navy disc — drawn again at each size instead of scaling the 32-pixel,
// 16-colour window icon up, which would turn every curve into steps.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

// Drawn on a 32-unit square, the window icon's own grid.
QImage Draw(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    // Below 24 pixels the thin outlines vanish in the antialiasing; draw them bolder.
    const double boost = size < 24 ? 1.4 : 1.0;
    p.setBrush(QColor(0, 0, 128));
    p.setPen(QPen(Qt::white, 1.5 * boost));
    p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    const QPen stick(QColor(192, 192, 192), 3 * boost, Qt::SolidLine, Qt::RoundCap);
    p.setPen(stick);
    p.drawLine(QPointF(8, 7), QPointF(21, 23));
    p.drawLine(QPointF(24, 7), QPointF(11, 23));
    p.drawLine(QPointF(21, 23), QPointF(25, 23));
    p.drawLine(QPointF(11, 23), QPointF(7, 23));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(12, 12, 8, 5));
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: rinkwright-desktop-icons OUTDIR SIZE...\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const std::string_view text = argv[i];
        int size = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
        if (ec != std::errc() || end != text.data() + text.size() || size < 1 || size > 1024) {
            std::fprintf(stderr, "rinkwright-desktop-icons: %s is not a size from 1 to 1024\n",
                         argv[i]);
            return 2;
        }
        const QString path = dir + "/" + QString::number(size) + ".png";
        if (!Draw(size).save(path, "PNG")) {
            std::fprintf(stderr, "rinkwright-desktop-icons: cannot write %s\n",
                         path.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
