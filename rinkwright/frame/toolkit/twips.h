#pragma once

// Window geometry is designed in twips (1440 to the inch) so that the layout keeps its
// proportions on any screen; the views turn it into pixels from the screen's DPI.

namespace rinkwright::ui {

inline constexpr int TwipsPerInch = 1440;

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

// Rounds to the nearest pixel; negative positions (a frame reaching past the window's
// edge) round symmetrically so that both edges of a control move alike.
int TwipsToPixels(int twips, double dotsPerInch);

} // namespace rinkwright::ui
