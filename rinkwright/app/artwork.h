#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace rinkwright::qt {

// The program's pictures, drawn in code: the window icon, the trade arrows, the league
// emblem and the start-up pictures. `name` is the picture name the windows' logic uses;
// `size` the size a stretched picture is drawn at (fixed pictures keep their own).
QImage Artwork(const QString& name, QSize size = {});

} // namespace rinkwright::qt
