// The preview of a module group: the best-fit image for a 32-pixel, 32-bit display,
// rendered.
#include "carvel/testing/module_builder.h"
#include "carvel/testing/module_support.h"

#include <gtest/gtest.h>

namespace carvel::test {
namespace {

TEST(LoadModulePreviewIcon, RendersTheBestFitImageOfTheGroup) {
    const Bytes icon16 = MakeIconBlock(16, 16, 4, 0x11);
    Bytes icon32 = MakeIconBlock(32, 32, 8, 0x22);
    // Palette entry 0x22 (blue, green, red, reserved) gives the 32x32 image its colour.
    icon32[40 + 4 * 0x22] = 0x30;
    icon32[40 + 4 * 0x22 + 1] = 0x20;
    icon32[40 + 4 * 0x22 + 2] = 0x10;
    const Bytes icon48 = MakeIconBlock(48, 48, 32, 0x33);
    const Bytes group =
        MakeGroupDirectory({GroupEntrySpec{16, 16, 4, 0, 1}, GroupEntrySpec{32, 32, 8, 0, 2},
                            GroupEntrySpec{48, 48, 32, 0, 3}});
    auto module = OpenOrFail(
        BuildPe({{14, std::uint16_t{1}, 0, group},
                 {14, std::uint16_t{2}, 0, MakeGroupDirectory({GroupEntrySpec{32, 32, 4, 0, 9}})},
                 {3, std::uint16_t{1}, 0, icon16},
                 {3, std::uint16_t{2}, 0, icon32},
                 {3, std::uint16_t{3}, 0, icon48}},
                true)
            .bytes);
    ASSERT_TRUE(module);
    const auto preview = LoadModulePreviewIcon(*module, Id(1), nullptr);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->width, 32);
    EXPECT_EQ(preview->height, 32);
    EXPECT_EQ(preview->At(0, 0), 0xFF102030u);
    EXPECT_EQ(preview->At(31, 31), 0xFF102030u);

    EXPECT_FALSE(LoadModulePreviewIcon(*module, Id(2), nullptr)); // icon 9 is missing
    EXPECT_FALSE(LoadModulePreviewIcon(*module, Id(3), nullptr)); // no such group
}

} // namespace
} // namespace carvel::test
