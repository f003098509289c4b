/*
 * Builds colour strips, icon blocks, .ICO and .BMP files in memory from a few sizes and colours,
 * and moves whole files between disk and byte vectors. MakeIcoFile fills its directory from the
 * headers of the blocks, so the fields MakeIconImageBlock writes at offsets 4, 8 and 14 decide
 * what the directory says.
 */
#include "carvel/testing/dialog_fakes.h"

#include <fstream>
#include <iterator>

namespace carvel::test {

RgbaImage MakeStrip(int frameWidth, int height, const std::vector<std::uint32_t>& colours) {
    RgbaImage strip;
    strip.width = frameWidth * static_cast<int>(colours.size());
    strip.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < strip.width; ++x) {
            // The division picks the frame: with frames 55 wide, x = 54 takes colour 0 and x = 55
            // colour 1. The OR sets the top byte, so 0xC0C0C0 is stored as 0xFFC0C0C0.
            strip.pixels.push_back(0xFF000000u | colours[static_cast<std::size_t>(x / frameWidth)]);
        }
    }
    return strip;
}

Bytes MakeIconImageBlock(std::uint32_t width, std::uint32_t height, std::uint32_t argb) {
    Bytes block;
    AppendU32(block, 40);
    AppendU32(block, width);
    // An icon header counts colour and mask rows together, hence twice the height; MakeIcoFile
    // halves it again.
    AppendU32(block, height * 2);
    AppendU16(block, 1);
    AppendU16(block, 32);
    // Six zero fields complete the 40 bytes announced in the first one.
    for (int i = 0; i < 6; ++i) {
        AppendU32(block, 0);
    }
    for (std::uint32_t i = 0; i < width * height; ++i) {
        AppendU32(block, argb);
    }
    // One bit per pixel, padded to 4 bytes: width 32 takes 4 bytes a row, width 33 takes 8.
    const std::uint32_t maskRow = (width + 31) / 32 * 4;
    block.insert(block.end(), static_cast<std::size_t>(maskRow) * height, 0);
    return block;
}

Bytes MakeIcoFile(const std::vector<Bytes>& blocks) {
    Bytes file;
    AppendU16(file, 0);
    AppendU16(file, 1);
    AppendU16(file, static_cast<std::uint16_t>(blocks.size()));
    // The images follow the 6-byte header and 16 bytes per entry, so with two blocks the first
    // image starts at 38.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(blocks.size());
    for (const auto& block : blocks) {
        // The loads are dereferenced untested, so a block must hold at least its first 16 bytes.
        const auto width = *LoadU32(block, 4);
        const auto height = *LoadU32(block, 8) / 2;
        // A size of 256 becomes 0 here, which is how the format writes 256.
        file.push_back(static_cast<std::uint8_t>(width & 0xFF));
        file.push_back(static_cast<std::uint8_t>(height & 0xFF));
        file.push_back(0);
        file.push_back(0);
        AppendU16(file, 1);
        AppendU16(file, *LoadU16(block, 14));
        AppendU32(file, static_cast<std::uint32_t>(block.size()));
        AppendU32(file, offset);
        offset += static_cast<std::uint32_t>(block.size());
    }
    for (const auto& block : blocks) {
        file.insert(file.end(), block.begin(), block.end());
    }
    return file;
}

Bytes MakeBmpFile(std::int32_t width, std::int32_t height, std::uint32_t rgb) {
    // Rows are padded to 4 bytes: 3 pixels need 9 bytes and take 12, the last 3 being zeros.
    const auto rowBytes = static_cast<std::uint32_t>((width * 24 + 31) / 32 * 4);
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(height);
    Bytes file{'B', 'M'};
    AppendU32(file, 14 + 40 + pixelBytes);
    AppendU32(file, 0);
    AppendU32(file, 14 + 40);
    AppendU32(file, 40);
    AppendU32(file, static_cast<std::uint32_t>(width));
    AppendU32(file, static_cast<std::uint32_t>(height));
    AppendU16(file, 1);
    AppendU16(file, 24);
    AppendU32(file, 0);
    AppendU32(file, pixelBytes);
    for (int i = 0; i < 4; ++i) {
        AppendU32(file, 0);
    }
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint32_t written = 0;
        for (std::int32_t x = 0; x < width; ++x) {
            file.push_back(static_cast<std::uint8_t>(rgb & 0xFF));
            file.push_back(static_cast<std::uint8_t>((rgb >> 8) & 0xFF));
            file.push_back(static_cast<std::uint8_t>((rgb >> 16) & 0xFF));
            written += 3;
        }
        file.insert(file.end(), rowBytes - written, 0);
    }
    return file;
}

Bytes ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A path that cannot be opened gives an empty result, not an error.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

} // namespace carvel::test
