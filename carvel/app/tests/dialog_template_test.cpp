/*
 * Checks the path from dialog template to pixels without opening a window: a template's font gives
 * the base units, and these turn dialog units into pixel positions and sizes. Fixed numbers pin
 * down the rounding, the growth of the base units with the DPI, and the contents of the capture
 * and About templates.
 */
#include "carvel/app/dialog_template.h"

#include <gtest/gtest.h>

namespace carvel {
namespace {

TEST(DialogUnits, ScaleByTheFontAndRoundToTheNearestPixel) {
    struct Case {
        DuRect du;
        FontMetrics font;
        PixelRect px;
    };
    // Horizontal units are quarters of the base width and vertical ones eighths of the base
    // height, with halves rounded up: 169 * 6 / 4 = 253.5 gives 254, and 29 * 12 / 8 = 43.5 gives
    // 44. Width and height are converted by themselves, not as the distance between converted
    // edges: 45 * 6 / 4 = 67.5 gives 68.
    const Case cases[] = {
        // SimSun 9 pt: 6 x 12.
        {{169, 29, 45, 15}, {6, 12}, {254, 44, 68, 23}},
        {{0, 0, 236, 201}, {6, 12}, {0, 0, 354, 302}},
        {{4, 5, 136, 189}, {6, 12}, {6, 8, 204, 284}},
        // A taller substitute font.
        {{0, 0, 236, 201}, {7, 17}, {0, 0, 413, 427}},
        {{1, 1, 3, 3}, {5, 9}, {1, 1, 4, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DuToPixels(c.du, c.font), c.px) << c.du.x << "," << c.du.y;
    }
}

// The templates are laid out in the base units of 宋体 9 pt, which scale with the DPI.
TEST(DialogUnits, BaseUnitsAreThoseOfTheTemplatesFont) {
    for (const DialogTemplate* t : {&CaptureTemplate(), &AboutTemplate()}) {
        EXPECT_EQ(t->fontFace, "宋体");
        EXPECT_EQ(t->fontPoints, 9);
        EXPECT_EQ(TemplateBaseUnits(*t), (FontMetrics{6, 12}));
        EXPECT_EQ(TemplateBaseUnits(*t, 144), (FontMetrics{9, 18}));
        EXPECT_EQ(TemplateBaseUnits(*t, 192), (FontMetrics{12, 24}));
    }
    // The capture dialog at 96 DPI: 354 x 302 pixels; the About box 287 x 107.
    const FontMetrics units = TemplateBaseUnits(CaptureTemplate());
    EXPECT_EQ(DuToPixelsX(CaptureTemplate().width, units), 354);
    EXPECT_EQ(DuToPixelsY(CaptureTemplate().height, units), 302);
    // Both sides end on a half: 191 * 6 / 4 = 286.5 and 71 * 12 / 8 = 106.5.
    EXPECT_EQ(DuToPixelsX(AboutTemplate().width, units), 287);
    EXPECT_EQ(DuToPixelsY(AboutTemplate().height, units), 107);
}

TEST(DialogTemplates, HoldTheCaptureAndAboutLayouts) {
    const DialogTemplate& capture = CaptureTemplate();
    EXPECT_EQ(capture.caption, "Carvel 1.0版");
    EXPECT_EQ(capture.width, 236);
    EXPECT_EQ(capture.height, 201);
    std::vector<int> tabOrder;
    for (const auto& control : capture.controls) {
        tabOrder.push_back(control.id);
    }
    EXPECT_EQ(tabOrder, (std::vector<int>{1, 2, 1000, 1003, 1001, 1002, 3}));
    EXPECT_TRUE(capture.Find(IDOK)->defaultButton);
    EXPECT_EQ(capture.Find(IDC_ABOUT)->text, "关于...");
    EXPECT_EQ(capture.Find(IDC_PREVIEW)->rect, (DuRect{174, 133, 20, 20}));

    const DialogTemplate& about = AboutTemplate();
    EXPECT_EQ(about.width, 191);
    EXPECT_EQ(about.height, 71);
    EXPECT_EQ(about.FindByName("IDC_VERSION")->text, "Carvel 1.0 版");
    EXPECT_EQ(about.Find(IDC_ABOUT_CLOSE)->text, "确定");
}

} // namespace
} // namespace carvel
