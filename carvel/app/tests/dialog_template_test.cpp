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
    EXPECT_EQ(AverageCharWidthFromLetters(312), 6);
    EXPECT_EQ(AverageCharWidthFromLetters(337), 6);
    EXPECT_EQ(AverageCharWidthFromLetters(338), 7);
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
