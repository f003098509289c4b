/*
 * Turns dialog units into pixels and supplies the layouts of the two dialogs. Callers take a
 * template, derive its base units with TemplateBaseUnits() and pass these to the DuToPixels
 * functions, which round through one shared helper. The templates are built on first use and
 * handed out as const references, so pointers from the Find functions stay valid until the
 * program's static objects are destroyed.
 */
#include "carvel/app/dialog_template.h"

#include <algorithm>

namespace carvel {

namespace {

// MulDiv's rounding for the non-negative and negative values a template can hold.
int ScaleRounded(int value, int numerator, int denominator) {
    // The product is formed in 64 bits, since two ints multiplied as int could overflow.
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    // Division truncates towards zero, so the sign is taken off before half is added: -3 units at
    // width 6 give -18, then -((18 + 2) / 4) = -5 for -4.5.
    const long long rounded =
        product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
    return static_cast<int>(rounded);
}

} // namespace

int DuToPixelsX(int du, const FontMetrics& font) {
    return ScaleRounded(du, font.averageCharWidth, 4);
}

int DuToPixelsY(int du, const FontMetrics& font) {
    return ScaleRounded(du, font.charHeight, 8);
}

// With 6 x 12 base units, {169, 29, 45, 15} becomes {254, 44, 68, 23}; the exact values are 253.5,
// 43.5, 67.5 and 22.5.
PixelRect DuToPixels(const DuRect& rect, const FontMetrics& font) {
    return {DuToPixelsX(rect.x, font), DuToPixelsY(rect.y, font), DuToPixelsX(rect.width, font),
            DuToPixelsY(rect.height, font)};
}

// The width is halved from the unrounded height: 9 points at 120 DPI give a height of 15 and a
// width of 7.5, rounded to 8.
FontMetrics TemplateBaseUnits(const DialogTemplate& dialog, double dotsPerInch) {
    // The character height of a point size at this DPI, and the Song face's width.
    const double height = dialog.fontPoints * dotsPerInch / 72.0;
    // The lower bound of 1 keeps a tiny font or DPI from producing a zero base unit, which would
    // collapse all converted sizes to 0.
    const auto round = [](double v) { return std::max(1, static_cast<int>(v + 0.5)); };
    return {round(height / 2), round(height)};
}

// Returns the first match, or null. Controls that share IDC_STATIC can't be told apart here;
// FindByName() reaches the later ones.
const ControlTemplate* DialogTemplate::Find(int controlId) const {
    for (const auto& control : controls) {
        if (control.id == controlId) {
            return &control;
        }
    }
    return nullptr;
}

const ControlTemplate* DialogTemplate::FindByName(const std::string& controlName) const {
    for (const auto& control : controls) {
        if (control.name == controlName) {
            return &control;
        }
    }
    return nullptr;
}

const DialogTemplate& CaptureTemplate() {
    static const DialogTemplate capture = [] {
        DialogTemplate t;
        t.id = IDD_CAPTURE;
        t.caption = "Carvel 1.0版";
        t.width = 236;
        t.height = 201;
        t.fontFace = kDialogFontFace;
        t.fontPoints = 9;
        // CCaptureDlg fills its five button slots from the Button entries in this order. A sixth
        // button would get no slot, and looking it up would yield the first slot instead.
        t.controls = {
            {IDOK, "IDOK", ControlClass::Button, "抓取图标", {169, 29, 45, 15}, true, false, false},
            {IDCANCEL,
             "IDCANCEL",
             ControlClass::Button,
             "退出",
             {169, 101, 45, 15},
             false,
             false,
             false},
            {IDC_ICON_LIST,
             "IDC_ICON_LIST",
             ControlClass::ListBox,
             "",
             {4, 5, 136, 189},
             false,
             false,
             false},
            {IDC_PREVIEW,
             "IDC_PREVIEW",
             ControlClass::Static,
             "",
             {174, 133, 20, 20},
             false,
             true,
             false},
            {IDC_SAVE_ICON,
             "IDC_SAVE_ICON",
             ControlClass::Button,
             "保存图标",
             {169, 47, 45, 15},
             false,
             false,
             false},
            {IDC_COPY_ICON,
             "IDC_COPY_ICON",
             ControlClass::Button,
             "复制图标",
             {169, 65, 45, 15},
             false,
             false,
             false},
            {IDC_ABOUT,
             "IDC_ABOUT",
             ControlClass::Button,
             "关于...",
             {169, 83, 45, 15},
             false,
             false,
             false},
        };
        return t;
    }();
    return capture;
}

const DialogTemplate& AboutTemplate() {
    static const DialogTemplate about = [] {
        DialogTemplate t;
        t.id = IDD_ABOUT;
        t.caption = "关于 Carvel";
        t.width = 191;
        t.height = 71;
        t.fontFace = kDialogFontFace;
        t.fontPoints = 9;
        t.controls = {
            {IDC_STATIC, "IDI_APP", ControlClass::Static, "", {8, 11, 20, 20}, false, true, false},
            {IDC_STATIC,
             "IDC_VERSION",
             ControlClass::Static,
             "Carvel 1.0 版",
             {47, 9, 93, 8},
             false,
             false,
             true},
            {IDC_ABOUT_CLOSE,
             "IDC_ABOUT_CLOSE",
             ControlClass::Button,
             "确定",
             {71, 52, 50, 14},
             true,
             false,
             false},
        };
        return t;
    }();
    return about;
}

} // namespace carvel
