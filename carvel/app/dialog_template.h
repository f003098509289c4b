// The dialog templates of the program, in dialog units, and their conversion to pixels.
// Dialog units follow the font the template names: a horizontal unit is a quarter of
// its average character width, a vertical unit an eighth of its character height.
#pragma once

#include <string>
#include <vector>

namespace carvel {

// Control ids. The names double as the Qt object names of the widgets.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDC_ABOUT = 3;
inline constexpr int IDC_ICON_LIST = 1000;
inline constexpr int IDC_SAVE_ICON = 1001;
inline constexpr int IDC_COPY_ICON = 1002;
inline constexpr int IDC_PREVIEW = 1003;
inline constexpr int IDC_ABOUT_CLOSE = 1004;
inline constexpr int IDC_STATIC = -1;

inline constexpr int IDD_ABOUT = 100;
inline constexpr int IDD_CAPTURE = 102;
inline constexpr int IDS_ABOUT_MENU = 101;
inline constexpr int IDI_APP = 128;
inline constexpr int IDB_SKIN = 129;
inline constexpr unsigned IDM_ABOUT = 0x10;

struct DuRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const DuRect&, const DuRect&) = default;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A dialog's base units: what the template's font measures, in pixels.
struct FontMetrics {
    int averageCharWidth = 0;
    int charHeight = 0;
    friend bool operator==(const FontMetrics&, const FontMetrics&) = default;
};

// Each of x, y, width and height is scaled on its own and rounded to the nearest pixel
// (halves away from zero), as the dialog manager does.
int DuToPixelsX(int du, const FontMetrics& font);
int DuToPixelsY(int du, const FontMetrics& font);
PixelRect DuToPixels(const DuRect& rect, const FontMetrics& font);

enum class ControlClass { Button, ListBox, Static };

struct ControlTemplate {
    int id = IDC_STATIC;
    std::string name; // object name of the widget
    ControlClass kind = ControlClass::Static;
    std::string text;
    DuRect rect;
    bool defaultButton = false;
    bool iconImage = false; // a static that shows an icon
    bool centred = false;
};

struct DialogTemplate {
    int id = 0;
    std::string caption;
    int width = 0;
    int height = 0;
    std::string fontFace;
    int fontPoints = 0;
    std::vector<ControlTemplate> controls; // in tab order

    const ControlTemplate* Find(int controlId) const;
    const ControlTemplate* FindByName(const std::string& name) const;
};

const DialogTemplate& CaptureTemplate();
const DialogTemplate& AboutTemplate();

// The base units of the template's font as the dialog manager measures them where the
// font is installed, at `dotsPerInch`: 宋体 at 9 points is 6 x 12 pixels at 96 DPI
// (its Latin letters are half as wide as it is high), and both scale with the DPI.
// The layout follows these whatever font stands in for drawing the text, so the
// dialog keeps its proportions where 宋体 is missing.
FontMetrics TemplateBaseUnits(const DialogTemplate& dialog, double dotsPerInch = 96);

// The dialog font's face and the Song-style face that stands in where it is missing.
inline constexpr const char* kDialogFontFace = "宋体";
inline constexpr const char* kDialogFontFallback = "Noto Serif CJK SC";
// 9 points at 96 pixels per inch.
inline constexpr int kDialogFontPixels = 12;

} // namespace carvel
