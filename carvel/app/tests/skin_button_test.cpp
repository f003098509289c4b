/*
 * Checks how a skin bitmap becomes button faces and how a button paints itself from them, all in
 * memory on RGBA images. LoadSkin() cuts a horizontal strip into equal frames and stretches one
 * frame per face to the button's size; DrawItem() then picks a face, a text rectangle and a text
 * colour from the button's state. Strips are built with known colours or coordinates, so each
 * result pixel can be traced to its source. The last test follows the same skin into the About
 * box.
 */
#include "carvel/app/about_box.h"
#include "carvel/app/skin_button.h"
#include "carvel/testing/dialog_fakes.h"

#include <gtest/gtest.h>

namespace carvel {
namespace {

constexpr std::uint32_t kRed = Rgb(255, 0, 0);
constexpr std::uint32_t kGreen = Rgb(0, 255, 0);
constexpr std::uint32_t kBlue = Rgb(0, 0, 255);
constexpr std::uint32_t kYellow = Rgb(255, 255, 0);
constexpr std::uint32_t kWhite = Rgb(255, 255, 255);
constexpr std::uint32_t kKey = Rgb(255, 0, 255);

// Drops the alpha byte, so that image pixels compare equal to the Rgb() constants, which have
// none.
std::uint32_t RgbAt(const RgbaImage& image, int x, int y) {
    return image.At(x, y) & 0xFFFFFFu;
}

TEST(SkinButton, StartsWithTheFieldDefaults) {
    const CSkinButton button;
    EXPECT_EQ(button.Ready(), 0);
    EXPECT_EQ(button.BitmapId(), 0);
    EXPECT_EQ(button.FrameCount(), 0);
    EXPECT_EQ(button.TopBorder(), 8);
    EXPECT_EQ(button.BottomBorder(), 8);
    EXPECT_EQ(button.LeftBorder(), 8);
    // The right border differs from the other three until LoadSkin() replaces it; the dialog skin
    // sets it to 4.
    EXPECT_EQ(button.RightBorder(), 17);
    EXPECT_EQ(button.KeyColour(), kKey);
    EXPECT_EQ(button.Font().Face(), "宋体");
    EXPECT_EQ(button.Font().Height(), -12);
    EXPECT_EQ(button.Font().TextColour(), Rgb(0, 0, 0));
}

// Every strip pixel encodes its own coordinates, so each face pixel tells which strip
// pixel it was taken from.
RgbaImage CoordinateStrip(int width, int height) {
    RgbaImage strip;
    strip.width = width;
    strip.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // x goes into bits 8 to 15 and y into bits 0 to 7, so the encoding is unique as long
            // as both stay below 256.
            strip.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(x << 8 | y));
        }
    }
    return strip;
}

TEST(SkinButton, NineSliceKeepsCornersAndStretchesTheMiddleByNearestPixel) {
    // Four frames of 6 x 4; borders left 2, right 1, top 1, bottom 1; the pressed face,
    // 10 x 7, is cut from frame 1 (strip x 6..11).
    const RgbaImage strip = CoordinateStrip(24, 4);
    CSkinButton button;
    // The numbers after the bitmap id and the frame count are the top, bottom, left and right
    // borders, in that order.
    ASSERT_TRUE(button.LoadSkin({7, 4, 1, 1, 2, 1}, &strip, 10, 7));
    const RgbaImage& face = *button.Face(SkinFace::Pressed);
    ASSERT_EQ(face.width, 10);
    ASSERT_EQ(face.height, 7);

    // Middle: 3 source columns over 7 target columns, 2 source rows over 5 target rows.
    const int sourceX[10] = {6, 7, 8, 8, 8, 9, 9, 10, 10, 11};
    // Corners and edges keep their size, and the middle rounds down. Middle column i comes from
    // source column 8 + i * 3 / 7, so i = 2 gives 8 and i = 3 gives 9; middle row i comes from row
    // 1 + i * 2 / 5, so i = 2 gives 1 and i = 3 gives 2.
    const int sourceY[7] = {0, 1, 1, 1, 2, 2, 3};
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(RgbAt(face, x, y), static_cast<std::uint32_t>(sourceX[x] << 8 | sourceY[y]))
                << "at " << x << "," << y;
        }
    }
}

TEST(SkinButton, LoadSkinRendersFourFacesFromTheirFramesAndNeverFrameFour) {
    // The shipped layout: 275 pixels in five frames of 55.
    const RgbaImage strip = test::MakeStrip(55, 22, {kRed, kGreen, kBlue, kYellow, kWhite});
    CSkinButton button;
    ASSERT_TRUE(button.LoadSkin(kDialogSkin, &strip, 68, 23));
    EXPECT_EQ(button.Ready(), 1);
    EXPECT_EQ(button.BitmapId(), 129);
    EXPECT_EQ(button.FrameCount(), 5);
    EXPECT_EQ(button.RightBorder(), 4);

    // The faces use frames 0 to 3 in this order. Each frame has a single colour, so stretching
    // cannot blend anything in, and one pixel of another colour would mean a cut across a frame
    // edge. White, the last frame, must not turn up.
    const std::pair<SkinFace, std::uint32_t> expected[] = {{SkinFace::Normal, kRed},
                                                           {SkinFace::Pressed, kGreen},
                                                           {SkinFace::Disabled, kBlue},
                                                           {SkinFace::Focused, kYellow}};
    for (const auto& [face, colour] : expected) {
        const RgbaImage& image = *button.Face(face);
        ASSERT_EQ(image.width, 68);
        ASSERT_EQ(image.height, 23);
        for (const std::uint32_t pixel : image.pixels) {
            ASSERT_EQ(pixel & 0xFFFFFFu, colour);
        }
    }
}

TEST(SkinButton, LoadSkinFailsWithoutAStripOrWithFramesThatDoNotFit) {
    CSkinButton missing;
    EXPECT_FALSE(missing.LoadSkin(kDialogSkin, nullptr, 68, 23));
    EXPECT_EQ(missing.Ready(), 0);
    // Without faces a button shows the button-face colour and its text.
    const ButtonPaint paint = missing.DrawItem({});
    EXPECT_EQ(RgbAt(paint.image, 34, 11), kSysButtonFace);

    // Frames of 8 pixels cannot hold borders of 5 + 4.
    const RgbaImage narrow = test::MakeStrip(8, 22, {kRed, kGreen, kBlue, kYellow, kWhite});
    CSkinButton tooNarrow;
    EXPECT_FALSE(tooNarrow.LoadSkin(kDialogSkin, &narrow, 68, 23));
    // A strip that does not fit leaves no face behind, not even a partial one.
    EXPECT_FALSE(tooNarrow.Face(SkinFace::Normal).has_value());
}

TEST(SkinButton, KeyColourPixelsLeaveTheTargetUnchanged) {
    RgbaImage strip = test::MakeStrip(10, 10, {kRed, kGreen, kBlue, kYellow});
    strip.pixels[0] = 0xFF000000u | kKey; // the top-left corner of frame 0
    CSkinButton button;
    // The button is as large as a frame, so nothing is stretched and the one key pixel stays a
    // single pixel at 0,0.
    ASSERT_TRUE(button.LoadSkin({129, 4, 2, 2, 2, 2}, &strip, 10, 10));

    // The target is 2 pixels larger than the button each way, which shows that drawing stops at
    // the button's edge.
    RgbaImage target = test::MakeStrip(12, 12, {kWhite});
    button.DrawFaceTransparent(target, SkinFace::Normal);
    EXPECT_EQ(RgbAt(target, 0, 0), kWhite);
    EXPECT_EQ(RgbAt(target, 1, 0), kRed);
    EXPECT_EQ(RgbAt(target, 9, 9), kRed);
    EXPECT_EQ(RgbAt(target, 10, 10), kWhite); // beyond the button
    // Through DrawItem the key pixel shows the button-face colour.
    EXPECT_EQ(RgbAt(button.DrawItem({}).image, 0, 0), kSysButtonFace);
}

TEST(SkinButton, DrawItemPicksFacesTextRectAndTextColourByState) {
    const RgbaImage strip = test::MakeStrip(55, 22, {kRed, kGreen, kBlue, kYellow, kWhite});
    CSkinButton button;
    ASSERT_TRUE(button.LoadSkin(kDialogSkin, &strip, 68, 23));

    struct Case {
        const char* name;
        ButtonDrawState state;
        std::uint32_t face;
        int textLeft;
        std::uint32_t textColour;
    };
    // The state lists focused, pressed and disabled. The pressed face needs the focus too; pressed
    // alone is drawn as normal.
    const Case cases[] = {
        {"normal", {false, false, false}, kRed, 0, Rgb(0, 0, 0)},
        {"focused", {true, false, false}, kYellow, 0, Rgb(0, 0, 0)},
        {"focused and pressed", {true, true, false}, kGreen, 5, Rgb(0, 0, 0)},
        {"pressed without focus", {false, true, false}, kRed, 0, Rgb(0, 0, 0)},
        {"disabled", {false, false, true}, kBlue, 0, kSysGrayText},
    };
    for (const auto& c : cases) {
        const ButtonPaint paint = button.DrawItem(c.state);
        EXPECT_EQ(RgbAt(paint.image, 34, 11), c.face) << c.name;
        // The pressed text starts 5 pixels further right while its right edge stays put: 5 + 63 =
        // 68.
        EXPECT_EQ(paint.textRect, (PixelRect{c.textLeft, 0, 68 - c.textLeft, 23})) << c.name;
        EXPECT_EQ(paint.textColour, c.textColour) << c.name;
    }
}

TEST(AboutBox, SkinsItsButtonAtTheTemplateSizeAndClosesOnRequest) {
    const RgbaImage strip = test::MakeStrip(55, 22, {kRed, kGreen, kBlue, kYellow, kWhite});
    CAboutBox about({6, 12});
    EXPECT_EQ(about.Caption(), "关于 Carvel");
    EXPECT_TRUE(about.OnInitDialog(&strip));
    // 50 x 14 dialog units at 6 x 12: 75 x 21 pixels.
    EXPECT_EQ(about.CloseButton().ClientWidth(), 75);
    EXPECT_EQ(about.CloseButton().ClientHeight(), 21);
    EXPECT_FALSE(about.CloseRequested());
    // Closing is a request that the box records and its owner asks for; no window is involved.
    about.OnAboutClose();
    EXPECT_TRUE(about.CloseRequested());
}

} // namespace
} // namespace carvel
