// The capture dialog with program modules as the source, built in code.
#include "carvel/app/capture_dlg.h"
#include "carvel/images/ico_file.h"
#include "carvel/testing/dialog_fixture.h"
#include "carvel/testing/module_builder.h"

#include <gtest/gtest.h>

namespace carvel {
namespace {

using test::Dialog;
using test::Message;

// Builds program modules in memory, opens them through the capture dialog and checks the list,
// preview, saved .ico files, clipboard and messages that result. The fixture holds four
// distinguishable icon blocks and packs them into a PE; the tests compare what the dialog saved,
// taken apart by BlocksOf, with the same blocks passed through Written. Selection indices follow
// the list order asserted in the first test: 0 is group 10, 1 is group 2, 2 is group 20 and 3 is
// MAINICON, so adding or renaming a group can shift the indices used elsewhere.
struct ModuleFixture {
    Bytes icon1 = test::MakeIconBlock(16, 16, 4, 0x11);
    Bytes icon2 = test::MakeIconBlock(32, 32, 4, 0x22);
    Bytes icon3 = test::MakeIconBlock(48, 48, 8, 0x33);
    Bytes icon4 = test::MakeIconBlock(32, 32, 8, 0x44);

    // One size serves as both width and height, and the byte count comes from the block itself.
    // The id is not checked against any icon, which lets a group point at one that does not exist.
    // Static, so that a module can be built by hand without Pe().
    static test::GroupEntrySpec Entry(std::uint8_t size, std::uint16_t bits, const Bytes& block,
                                      std::uint16_t id) {
        return {size, size, bits, static_cast<std::uint32_t>(block.size()), id};
    }

    // Groups are stored as 2, 10, MAINICON, 20, deliberately not the order the list shows.
    // MAINICON lists icons 4, 1, 3, so a save that sorted images by id or size would be noticed.
    // Group 20 refers to icon 99, which has no type 3 entry.
    Bytes Pe() const {
        return test::BuildPe(
                   {
                       {14, std::uint16_t{2}, 0,
                        test::MakeGroupDirectory({Entry(16, 4, icon1, 1), Entry(32, 4, icon2, 2)})},
                       {14, std::uint16_t{10}, 0,
                        test::MakeGroupDirectory({Entry(48, 8, icon3, 3)})},
                       {14, u"MAINICON", 0,
                        test::MakeGroupDirectory({Entry(32, 8, icon4, 4), Entry(16, 4, icon1, 1),
                                                  Entry(48, 8, icon3, 3)})},
                       {14, std::uint16_t{20}, 0,
                        test::MakeGroupDirectory({Entry(16, 4, icon1, 99)})},
                       {3, std::uint16_t{1}, 0, icon1},
                       {3, std::uint16_t{2}, 0, icon2},
                       {3, std::uint16_t{3}, 0, icon3},
                       {3, std::uint16_t{4}, 0, icon4},
                   },
                   false)
            .bytes;
    }
};

// The writer stores every image header with image size 0.
Bytes Written(Bytes block) {
    // Offset 20 is biSizeImage in a BITMAPINFOHEADER. The block is passed by value, so the
    // fixture's own copy keeps its original header.
    StoreU32(block, 20, 0);
    return block;
}

// Keeps the images in file order. A file that does not parse gives an empty vector, so a
// comparison with expected blocks fails instead of crashing.
std::vector<Bytes> BlocksOf(const Bytes& icoFile) {
    auto parsed = ParseIco(icoFile, "written.ico");
    std::vector<Bytes> blocks;
    if (auto* set = (parsed ? &parsed.value() : nullptr)) {
        for (const auto& image : set->images) {
            blocks.push_back(image.block);
        }
    }
    return blocks;
}

TEST(CaptureDlgModule, ListsGroupsAsTextSelectsTheFirstAndPreviewsIt) {
    ModuleFixture fx;
    Dialog d;
    d.Open("lib.dll", fx.Pe());
    EXPECT_TRUE(d.messages.shown.empty());
    // The order is that of the text, not of the numbers: "10" comes before "2", and "2" before
    // "20".
    EXPECT_EQ(d.Texts(),
              (std::vector<std::string>{"Icon [10]", "Icon [2]", "Icon [20]", "Icon [MAINICON]"}));
    // The key keeps the numeric id itself, apart from the text displayed for it.
    EXPECT_EQ(d.dlg.Items()[0].key, GroupKey{std::uint16_t{10}});
    EXPECT_EQ(d.dlg.Selection(), 0);
    EXPECT_TRUE(d.dlg.HasModule());
    EXPECT_TRUE(d.dlg.IsEnabled(IDC_SAVE_ICON));
    EXPECT_TRUE(d.dlg.IsEnabled(IDC_COPY_ICON));
    // Group 10 holds only the 48 x 48 image, shown at the standard icon size.
    ASSERT_TRUE(d.dlg.Preview().has_value());
    EXPECT_EQ(d.dlg.Preview()->width, 32);
    EXPECT_EQ(d.dlg.Preview()->height, 32);
    // Opening a module leaves the current set alone.
    ASSERT_NE(d.dlg.CurrentSet(), nullptr);
    EXPECT_EQ(d.dlg.CurrentSet()->iconFilePath, "Untitled");

    d.dlg.OnSelChangeIconList(1); // Icon [2]: the 32 x 32 image fits best
    ASSERT_TRUE(d.dlg.Preview().has_value());
    EXPECT_EQ(d.dlg.Preview()->width, 32);
}

TEST(CaptureDlgModule, SaveAndCopyTakeTheGroupSelectedAtThatMoment) {
    ModuleFixture fx;
    Dialog d;
    d.Open("lib.dll", fx.Pe());
    // No selection is made first, so this saves the group the open selected: group 10, with icon3
    // alone.
    EXPECT_EQ(BlocksOf(d.SaveIco("first.ico")), std::vector<Bytes>{Written(fx.icon3)});

    d.dlg.OnSelChangeIconList(3); // the named group, read again through its kept name
    EXPECT_EQ(BlocksOf(d.SaveIco("named.ico")),
              (std::vector<Bytes>{Written(fx.icon4), Written(fx.icon1), Written(fx.icon3)}));
    d.dlg.OnSelChangeIconList(1);
    EXPECT_EQ(BlocksOf(d.SaveIco("two.ico")),
              (std::vector<Bytes>{Written(fx.icon1), Written(fx.icon2)}));
    d.dlg.OnCopyIcon();
    ASSERT_EQ(d.clipboard.dibs.size(), 1u);
    // Offset 4 of the packed DIB is biWidth.
    EXPECT_EQ(LoadI32(d.clipboard.dibs[0], 4), 16); // the group's first image
    EXPECT_TRUE(d.messages.shown.empty());
    ASSERT_NE(d.dlg.CurrentSet(), nullptr);
    // The saves and the copy took 1, 3, 2 and 2 images; a count of 2 shows that the set holds the
    // last group only and does not accumulate.
    EXPECT_EQ(d.dlg.CurrentSet()->ImageCount(), 2u);
}

TEST(CaptureDlgModule, AGroupNamingAMissingIconHasNothingToSaveOrCopy) {
    ModuleFixture fx;
    Dialog d;
    d.Open("lib.dll", fx.Pe());
    d.dlg.OnSelChangeIconList(2); // Icon [20]
    d.SaveIco("missing.ico");
    d.dlg.OnCopyIcon();
    // The failed attempts leave no set at all, unlike a plain open, which keeps the "Untitled"
    // one.
    EXPECT_EQ(d.dlg.CurrentSet(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(d.dir / "missing.ico"));
    ASSERT_GE(d.messages.shown.size(), 2u);
    EXPECT_EQ(d.messages.shown.back(), (Message{"没有可复制的图标资源!", "错误"}));
    // The copy came last, so its message is at the back; the save's message is searched for
    // because its position is not fixed here.
    const auto saved = std::find(d.messages.shown.begin(), d.messages.shown.end(),
                                 Message{"没有可保存的图标资源!", "错误"});
    EXPECT_NE(saved, d.messages.shown.end());
}

TEST(CaptureDlgModule, ModulesThatCannotBeBrowsed) {
    ModuleFixture fx;
    // An icon image (type 3) without any group (type 14): a valid PE with nothing to list.
    const Bytes iconsOnly = test::BuildPe({{3, std::uint16_t{1}, 0, fx.icon1}}, true).bytes;
    // NE resource tables mark integer type ids with the high bit, so 0x800E is type 14 and 0x8003
    // is type 3.
    const Bytes ne =
        test::BuildNe({{0x800E, std::uint16_t{1},
                        test::MakeGroupDirectory({ModuleFixture::Entry(16, 4, fx.icon1, 1)})},
                       {0x8003, std::uint16_t{1}, fx.icon1}});
    struct Case {
        const char* name;
        const char* file;
        Bytes bytes;
        bool pathFirst; // the message starts with the open path
        const char* message;
    };
    const Case cases[] = {
        {"no group icons", "icons.dll", iconsOnly, false, "列举图标资源名时出错!"},
        {"16-bit module", "old.icl", ne, true, "文件载入错误，必须是WIN32的文件!"},
        {"not a module", "data.exe", Bytes(300, 0x5A), true, "文件载入错误，必须是WIN32的文件!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog d;
        d.Open("lib.dll", fx.Pe()); // the buttons are enabled by a good open first
        const std::string path = d.Open(c.file, c.bytes);
        // Exactly one message also proves that the good open before it reported nothing.
        ASSERT_EQ(d.messages.shown.size(), 1u);
        EXPECT_EQ(d.messages.shown[0],
                  (Message{(c.pathFirst ? path : std::string()) + c.message, "错误"}));
        // The four groups of lib.dll must be gone too: a failed open does not fall back to the
        // previous module.
        EXPECT_TRUE(d.dlg.Items().empty());
        EXPECT_FALSE(d.dlg.HasModule());
        // Both buttons stay enabled from the earlier open although the list is now empty.
        EXPECT_TRUE(d.dlg.IsEnabled(IDC_SAVE_ICON));
        EXPECT_TRUE(d.dlg.IsEnabled(IDC_COPY_ICON));
    }
}

// Listing, preview and saving are all exercised, since each must treat the unknown extension as a
// module.
TEST(CaptureDlgModule, AnyOtherExtensionIsAModuleThroughout) {
    ModuleFixture fx;
    Dialog d;
    d.Open("plugin.bin", fx.Pe());
    ASSERT_EQ(d.dlg.Items().size(), 4u);
    ASSERT_TRUE(d.dlg.Preview().has_value());
    d.dlg.OnSelChangeIconList(1);
    EXPECT_EQ(BlocksOf(d.SaveIco("two.ico")),
              (std::vector<Bytes>{Written(fx.icon1), Written(fx.icon2)}));
}

TEST(CaptureDlgModule, TheNextOpenReleasesTheModule) {
    ModuleFixture fx;
    Dialog d;
    d.Open("lib.dll", fx.Pe());
    ASSERT_TRUE(d.dlg.HasModule());
    d.Open("pic.bmp", test::MakeBmpFile(4, 4, 0xFF0000));
    EXPECT_FALSE(d.dlg.HasModule());
    // A picture file is listed as a single entry showing its full path, replacing the module's
    // groups.
    EXPECT_EQ(d.Texts(), std::vector<std::string>{(d.dir / "pic.bmp").string()});
    // Destroying the dialog drops the current set as well, so CurrentSet() is null afterwards.
    d.dlg.OnDestroy();
    EXPECT_EQ(d.dlg.CurrentSet(), nullptr);
}

} // namespace
} // namespace carvel
