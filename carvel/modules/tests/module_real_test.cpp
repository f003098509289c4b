// Modules from Debian packages, checked against what wrestool extracts from them
// (data/modules/README.md says how expected.txt was made).
#include "carvel/testing/module_support.h"
#include "carvel/testing/recording_messages.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace carvel::test {
namespace {

// zlib's CRC-32, to compare with the checked-in figures.
std::uint32_t Crc32(const Bytes& bytes) {
    // Works bit by bit without a table. Register and polynomial are in reflected form, so bits
    // leave at the low end.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) {
            // The mask 0u - (crc & 1u) is all ones when the low bit is 1 and zero when it is 0, so
            // the polynomial is XORed in only when a 1 is shifted out.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    // The final inversion undoes the all-ones start for empty input, whose CRC is 0.
    return ~crc;
}

struct ExpectedGroup {
    std::string file;
    std::uint16_t id = 0;
    std::vector<std::pair<std::size_t, std::uint32_t>> images; // size, CRC-32
};

// Each line holds file, id and image count, then that many size:crc fields, split at whitespace,
// so a file name cannot contain spaces. A file that cannot be opened gives an empty list.
std::vector<ExpectedGroup> LoadExpected() {
    std::ifstream in(std::string(MODULE_TEST_DATA) + "/expected.txt");
    std::vector<ExpectedGroup> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        ExpectedGroup g;
        std::size_t count = 0;
        fields >> g.file >> g.id >> count;
        for (std::size_t i = 0; i < count; ++i) {
            std::string image;
            fields >> image;
            // The size is decimal and the CRC hexadecimal: "40:ff" gives 40 and 255. With fewer
            // fields than the count, image stays empty and std::stoul throws.
            const auto colon = image.find(':');
            g.images.emplace_back(
                std::stoul(image.substr(0, colon)),
                static_cast<std::uint32_t>(std::stoul(image.substr(colon + 1), nullptr, 16)));
        }
        out.push_back(std::move(g));
    }
    return out;
}

TEST(RealModules, ListAndExtractWhatWrestoolFinds) {
    const auto expected = LoadExpected();
    // Without this check an empty list would skip the loop and the test would pass having compared
    // nothing.
    ASSERT_EQ(expected.size(), 2u);
    for (const ExpectedGroup& g : expected) {
        const std::string path = std::string(MODULE_TEST_DATA) + "/" + g.file;
        auto opened = OpenModule(path);
        ASSERT_TRUE((opened).ok()) << path;
        ModuleFile& module = *(opened).value();
        EXPECT_EQ(module.Kind(), g.file == "wine-hh.exe" ? ModuleKind::Pe32Plus : ModuleKind::Pe32);
        SortedList list;
        ASSERT_TRUE(EnumGroupIconNames(module, list));
        ASSERT_EQ(list.items.size(), 1u);
        EXPECT_EQ(list.items[0].text, "Icon [" + std::to_string(g.id) + "]");
        // The key is dereferenced below, so the test must stop here if the list item never
        // received one.
        ASSERT_TRUE(list.items[0].key);

        RecordingMessages messages;
        // Reading with the key taken from the list, not one built from g.id, ties listing and
        // extraction together.
        auto set = ReadModuleIconGroup(path, &*list.items[0].key, messages);
        ASSERT_TRUE(set) << path;
        EXPECT_TRUE(messages.shown.empty());
        // Images are matched by position, so equal counts keep the indexing below in range.
        ASSERT_EQ(set->ImageCount(), g.images.size()) << path;
        for (std::size_t i = 0; i < g.images.size(); ++i) {
            EXPECT_EQ(set->images[i].BlockSize(), g.images[i].first) << path << " image " << i;
            EXPECT_EQ(Crc32(set->images[i].block), g.images[i].second) << path << " image " << i;
        }
    }
}

TEST(RealModules, KeepsThePngImageByteForByte) {
    RecordingMessages messages;
    const GroupKey key = Id(101);
    auto set = ReadModuleIconGroup(std::string(MODULE_TEST_DATA) + "/wine-hh.exe", &key, messages);
    ASSERT_TRUE(set);
    const IconImage& png = set->images.at(0);
    EXPECT_TRUE(png.png);
    EXPECT_EQ(png.width, 256u);
    EXPECT_EQ(png.height, 256u);
    // Stops before the signature bytes are indexed in a block too short to hold them.
    ASSERT_GE(png.block.size(), 8u);
    EXPECT_EQ(png.block[0], 0x89);
    EXPECT_EQ(png.block[1], 'P');
    // The same group also holds an image that is not PNG, so the flag must be set per image.
    EXPECT_FALSE(set->images.at(1).png);
}

TEST(RealModules, RefusesANonModuleShippedBesideThem) {
    // The README of the test data is no module.
    auto opened = OpenModule(std::string(MODULE_TEST_DATA) + "/README.md");
    // Must end the test on success, since error() is read next.
    ASSERT_TRUE(!(opened).ok());
    EXPECT_EQ(opened.error().code, ModuleError::NotAModule);
}

} // namespace
} // namespace carvel::test
