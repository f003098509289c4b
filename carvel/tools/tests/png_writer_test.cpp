/*
 * Checks the PNG writer with zlib as an independent judge. The two checksums are compared with
 * zlib's own; then images are encoded, their chunks read back at fixed offsets and the IDAT data
 * inflated by zlib. Those offsets hold only while IHDR comes first and IDAT follows it directly.
 */
#include "carvel/tools/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace carvel {
namespace {

// Each byte is widened before its shift, so a top byte of 0x80 or more cannot overflow a signed
// int. The caller keeps at + 3 inside the buffer.
std::uint32_t BigEndian(const Bytes& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
           std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

TEST(PngWriter, ChecksumsAgreeWithZlib) {
    const Bytes data{'c', 'a', 'r', 'v', 'e', 'l', 0, 0xFF, 0x80};
    EXPECT_EQ(Crc32(data), crc32(0, data.data(), static_cast<uInt>(data.size())));
    EXPECT_EQ(Adler32(data), adler32(1, data.data(), static_cast<uInt>(data.size())));
    EXPECT_EQ(Crc32(Bytes{'I', 'E', 'N', 'D'}), 0xAE426082u); // the well-known IEND CRC
}

TEST(PngWriter, WritesHeaderAndRowsThatZlibInflates) {
    // 3 x 70000 / 3 pixels: more than one stored block of 65535 bytes.
    for (const int height : {2, 23334}) {
        RgbaImage image;
        image.width = 3;
        image.height = height;
        for (int i = 0; i < 3 * height; ++i) {
            image.pixels.push_back(0x80102030u + static_cast<std::uint32_t>(i % 7));
        }
        const Bytes png = EncodePng(image);
        ASSERT_GT(png.size(), 33u);
        EXPECT_EQ(Bytes(png.begin(), png.begin() + 8),
                  (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
        EXPECT_EQ(BigEndian(png, 8), 13u);
        EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
        EXPECT_EQ(BigEndian(png, 16), 3u);
        EXPECT_EQ(BigEndian(png, 20), static_cast<std::uint32_t>(height));
        EXPECT_EQ(Bytes(png.begin() + 24, png.begin() + 29), (Bytes{8, 6, 0, 0, 0}));
        // The CRC covers the chunk's type and data but not its length: 4 + 13 = 17 bytes from
        // offset 12.
        EXPECT_EQ(BigEndian(png, 29), crc32(0, png.data() + 12, 17));

        const std::uint32_t idatLength = BigEndian(png, 33);
        ASSERT_EQ(std::string(png.begin() + 37, png.begin() + 41), "IDAT");
        Bytes raw(static_cast<std::size_t>(height) * (1 + 3 * 4));
        uLongf rawLength = static_cast<uLongf>(raw.size());
        ASSERT_EQ(uncompress(raw.data(), &rawLength, png.data() + 41, idatLength), Z_OK);
        ASSERT_EQ(rawLength, raw.size());
        // Row 1, pixel 1: filter byte, then R G B A of pixel index 4.
        const std::size_t at = 13 + 1 + 4;
        // Pixel 4 is 0x80102030 + 4 = 0x80102034; its alpha comes first in the integer but last in
        // the file.
        EXPECT_EQ(Bytes(raw.begin() + static_cast<std::ptrdiff_t>(at),
                        raw.begin() + static_cast<std::ptrdiff_t>(at + 4)),
                  (Bytes{0x10, 0x20, 0x34, 0x80}));
        // The closing chunk has no data, so only its 4 CRC bytes follow the type.
        EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
    }
}

} // namespace
} // namespace carvel
