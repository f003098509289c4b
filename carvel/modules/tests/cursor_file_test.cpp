// Cursor resources measured, and put together as .cur files, byte by byte.
#include "carvel/images/cursor_file.h"
#include "carvel/modules/module.h"
#include "carvel/testing/module_builder.h"

#include <gtest/gtest.h>

namespace carvel {
namespace {

// A cursor resource: the hot spot, then an icon-resource image.
Bytes CursorResource(std::uint16_t x, std::uint16_t y, const Bytes& image) {
    // Both coordinates are stored low byte first, so the image starts at offset 4: hot spot 3,7
    // becomes 3, 0, 7, 0 and the image follows.
    Bytes out;
    AppendU16(out, x);
    AppendU16(out, y);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

TEST(CursorFile, DescribesEachKindOfImage) {
    // Signature and IHDR alone, 29 bytes. PNG numbers are big-endian, so 0, 0, 1, 0 is 256; depth
    // 8 with colour type 6 (RGBA) makes the 32 bits expected below.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D',
                 'R',  0,   0,   1,   0,    0,    0,    1,    0, 8, 6, 0,  0,   0};
    Bytes core(12, 0); // a BITMAPCOREHEADER: size, width, doubled height, planes, bits
    // After the 32-bit size the fields are 16-bit, so in a zeroed buffer setting the low bytes is
    // enough. Height 48 counts the colour rows and the mask rows together, hence the 24 x 24
    // expected.
    core[0] = 12;
    core[4] = 24;
    core[6] = 48;
    core[8] = 1;
    core[10] = 1;
    struct Case {
        const char* name;
        Bytes resource;
        std::optional<CursorShape> shape;
    };
    const Case cases[] = {
        {"a 4-bit DIB", CursorResource(3, 7, test::MakeIconBlock(16, 16, 4, 0x11)),
         CursorShape{16, 16, 4, 3, 7, false}},
        {"a PNG stream", CursorResource(1, 2, png), CursorShape{256, 256, 32, 1, 2, true}},
        {"a core header", CursorResource(5, 6, core), CursorShape{24, 24, 1, 5, 6, false}},
        {"no hot spot", Bytes{1, 0, 2}, std::nullopt},
        {"a header too short", CursorResource(0, 0, Bytes{8, 0, 0, 0, 1, 0, 0, 0}), std::nullopt},
        {"a DIB of height 1",
         CursorResource(0, 0,
                        [] {
                            Bytes b = test::MakeIconBlock(16, 16, 4, 0);
                            // Low byte of the doubled height, 32 for this 16-row block. A height
                            // of 1 halves to no rows, so no shape is expected.
                            b[8] = 1;
                            return b;
                        }()),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shape = DescribeCursorResource(c.resource);
        // Has to end the test on a mismatch, because the comparisons below read `c.shape` whenever
        // `shape` holds a value.
        ASSERT_EQ(shape.has_value(), c.shape.has_value());
        if (shape) {
            EXPECT_EQ(shape->width, c.shape->width);
            EXPECT_EQ(shape->height, c.shape->height);
            EXPECT_EQ(shape->colourBits, c.shape->colourBits);
            EXPECT_EQ(shape->hotX, c.shape->hotX);
            EXPECT_EQ(shape->hotY, c.shape->hotY);
            EXPECT_EQ(shape->png, c.shape->png);
        }
    }
}

TEST(CursorFile, WritesTheDirectoryWithHotSpotsAndTheImagesWithoutThem) {
    const Bytes small = test::MakeIconBlock(16, 16, 4, 0x11);
    const Bytes large = test::MakeIconBlock(32, 32, 8, 0x22);
    // The second hot spot has two different bytes in each coordinate, so swapped bytes or a lost
    // high byte would show in its entry.
    const std::vector<Bytes> resources = {CursorResource(3, 7, small),
                                          CursorResource(0x0102, 0x0304, large)};
    const auto cur = BuildCurFile(resources);
    ASSERT_TRUE(cur.has_value());
    const Bytes& f = *cur;
    // The header and two entries end at 6 + 32 = 38, where the first image starts. Hot spots move
    // into the entries, so each image counts 4 bytes less than its resource.
    ASSERT_EQ(f.size(), 6 + 2 * 16 + small.size() + large.size());
    // Header: reserved, type 2 (cursor), two images.
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 6), (Bytes{0, 0, 2, 0, 2, 0}));
    // First entry: 16 x 16, 16 colours, reserved, hot spot 3,7, size, offset 38.
    const auto size0 = static_cast<std::uint32_t>(small.size());
    // The size is spelled out as two low bytes and two zeros, which holds only while the small
    // image is under 65536 bytes.
    EXPECT_EQ(Bytes(f.begin() + 6, f.begin() + 22),
              (Bytes{16, 16, 16, 0, 3, 0, 7, 0, static_cast<std::uint8_t>(size0 & 0xFF),
                     static_cast<std::uint8_t>(size0 >> 8), 0, 0, 38, 0, 0, 0}));
    // Second entry: 32 x 32, 8 bits (no colour count), hot spot 0x102,0x304, after the first.
    EXPECT_EQ(Bytes(f.begin() + 22, f.begin() + 30), (Bytes{32, 32, 0, 0, 2, 1, 4, 3}));
    // The second entry starts at 6 + 16 = 22; its size is 8 bytes in, at 30, and its image offset
    // 12 bytes in, at 34.
    EXPECT_EQ(LoadU32(f, 30), large.size());
    EXPECT_EQ(LoadU32(f, 34), 38 + size0);
    const auto second = f.begin() + 38 + static_cast<std::ptrdiff_t>(small.size());
    EXPECT_EQ(Bytes(f.begin() + 38, second), small);
    EXPECT_EQ(Bytes(second, f.end()), large);

    EXPECT_FALSE(BuildCurFile({}).has_value());
    // One resource too short for its hot spot must fail the whole file, even beside a good one.
    const std::vector<Bytes> broken = {resources[0], Bytes{0, 0, 0}};
    EXPECT_FALSE(BuildCurFile(broken).has_value());
}

// Opened for cursors, a module names its cursor groups and finds their cursors; opened
// for icons, the same module shows only its icons.
TEST(CursorFile, AModuleOpenedForCursorsReadsTypesTwelveAndOne) {
    const Bytes cursor = CursorResource(3, 7, test::MakeIconBlock(16, 16, 4, 0x11));
    // Header 0, type 2, one entry; then width 16, doubled height 32, 1 plane, 4 bits, a 32-bit
    // size left at 0, and cursor id 9, which is the id loaded below.
    const Bytes group = {0, 0, 2, 0, 1, 0, 16, 0, 32, 0, 1, 0, 4, 0, 0, 0, 0, 0, 9, 0};
    const Bytes icon = test::MakeIconBlock(32, 32, 8, 0x22);
    const Bytes pe =
        test::BuildPe({{12, std::uint16_t{5}, 0, group},
                       {1, std::uint16_t{9}, 0, cursor},
                       {14, std::uint16_t{20}, 0, test::MakeGroupDirectory({{32, 32, 8, 0, 30}})},
                       {3, std::uint16_t{30}, 0, icon}},
                      false)
            .bytes;
    // NE sets the high bit on numeric types, so 12 and 1 become 0x800C and 0x8001.
    const Bytes ne =
        test::BuildNe({{0x800C, std::uint16_t{5}, group}, {0x8001, std::uint16_t{9}, cursor}});
    for (const Bytes& file : {pe, ne}) {
        auto cursors = OpenModuleFromBytes(file, ModuleResources::Cursors);
        ASSERT_TRUE(cursors.ok());
        ModuleFile& module = *cursors.value();
        ASSERT_EQ(module.GroupIcons(), (std::vector<GroupKey>{GroupKey{std::uint16_t{5}}}));
        // An NE module keeps its resources in whole 16-byte units: the cursor comes first.
        const auto loaded = module.LoadIcon(9, module.GroupIcons()[0]);
        ASSERT_TRUE(loaded.has_value());
        // Ends the test if too little came back; the slice below would otherwise run past the end
        // of `loaded`.
        ASSERT_GE(loaded->size(), cursor.size());
        EXPECT_EQ(
            Bytes(loaded->begin(), loaded->begin() + static_cast<std::ptrdiff_t>(cursor.size())),
            cursor);
        // The PE does hold an image 30, but as an icon of type 3, which a module opened for
        // cursors must not find.
        EXPECT_EQ(module.LoadIcon(30, module.GroupIcons()[0]), std::nullopt);
    }
    auto icons = OpenModuleFromBytes(pe);
    ASSERT_TRUE(icons.ok());
    EXPECT_EQ(icons.value()->GroupIcons(), (std::vector<GroupKey>{GroupKey{std::uint16_t{20}}}));
}

} // namespace
} // namespace carvel
