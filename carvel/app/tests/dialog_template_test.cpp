#include "carvel/app/capture_dlg.h"
#include "carvel/app/dialog_template.h"
#include "carvel/app/icon_list.h"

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

TEST(IconList, SortsAsTextAndKeepsEachKeyWithItsItem) {
    SortedIconList list;
    const std::pair<const char*, GroupKey> added[] = {
        {"Icon [2]", GroupKey{std::uint16_t{2}}},
        {"Icon [10]", GroupKey{std::uint16_t{10}}},
        {"Icon [MAINICON]", GroupKey{std::u16string(u"MAINICON")}},
        {"Icon [app]", GroupKey{std::u16string(u"app")}},
    };
    std::vector<int> landed;
    for (const auto& [text, key] : added) {
        const int index = list.AddString(text);
        list.SetItemKey(index, key);
        landed.push_back(index);
    }
    EXPECT_EQ(landed, (std::vector<int>{0, 0, 2, 2}));
    std::vector<std::string> texts;
    for (const auto& item : list.Items()) {
        texts.push_back(item.text);
    }
    // Letters compare without case: "app" comes before "MAINICON".
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Icon [10]", "Icon [2]", "Icon [app]", "Icon [MAINICON]"}));
    EXPECT_EQ(list.At(0)->key, GroupKey{std::uint16_t{10}});
    EXPECT_EQ(list.At(3)->key, GroupKey{std::u16string(u"MAINICON")});
    EXPECT_EQ(list.At(4), nullptr);
}

TEST(IconList, CollatesLettersWithoutCaseThenByBytes) {
    struct Case {
        const char* a;
        const char* b; // strictly after a
    };
    const Case cases[] = {
        {"Icon [10]", "Icon [2]"},
        {"Icon [app]", "Icon [MAINICON]"},
        {"Icon [_]", "Icon [A]"},        // 'A' counts as 'a', after '_'
        {"Icon [A]", "Icon [a]"},        // equal without case: the bytes decide
        {"Icon [Ab]", "Icon [aB]"},      // the first byte that differs decides, not the last
        {"Icon [ab]", "Icon [ABC]"},     // a shorter text first, whatever the case
        {"Icon [z]", "Icon [\xC3\xA9]"}, // bytes above ASCII are not folded
        {"", "a"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(ListTextLess(c.a, c.b)) << c.a << " < " << c.b;
        EXPECT_FALSE(ListTextLess(c.b, c.a)) << c.b << " < " << c.a;
        EXPECT_FALSE(ListTextLess(c.a, c.a)) << c.a;
    }
}

TEST(FileNames, ExtensionsAndTheDefaultExtension) {
    struct Case {
        const char* path;
        const char* lower;
        const char* withDefault;
    };
    const Case cases[] = {
        {"/a/b/Icon.ICO", "ico", "/a/b/Icon.ICO"},
        {"/a/b/pic.Bmp", "bmp", "/a/b/pic.Bmp"},
        {"/a/b.d/name", "", "/a/b.d/name.ICO"},
        {"/a/b/arch.tar.DLL", "dll", "/a/b/arch.tar.DLL"},
        {"/a/b/trailing.", "", "/a/b/trailing."},
        {"C:\\dir.x\\shell", "", "C:\\dir.x\\shell.ICO"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LowerExtension(c.path), c.lower) << c.path;
        EXPECT_EQ(WithDefaultExtension(c.path, "ICO"), c.withDefault) << c.path;
    }
    EXPECT_EQ(SourceKindOf("ico"), SourceKind::IconFile);
    EXPECT_EQ(SourceKindOf("bmp"), SourceKind::BitmapFile);
    EXPECT_EQ(SourceKindOf("icl"), SourceKind::Module);
    EXPECT_EQ(SourceKindOf(""), SourceKind::Module);
    EXPECT_EQ(SourceKindOf("txt"), SourceKind::Module);
}

} // namespace
} // namespace carvel
