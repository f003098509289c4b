/*
 * Encodes an RgbaImage as a complete PNG stream in memory. EncodePng lays out the rows, wraps them
 * in a zlib stream closed by their Adler-32, then passes each chunk to AppendChunk, which adds its
 * length and CRC-32. PNG and the Adler-32 want big-endian integers while stored blocks want
 * little-endian lengths, so the two append helpers are not interchangeable.
 */
#include "carvel/tools/png_writer.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace carvel {

namespace {

const std::array<std::uint32_t, 256>& CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                // The polynomial is in reflected form, so bits leave at the low end, matching the
                // right shift in Crc32.
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void AppendBigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

void AppendChunk(Bytes& out, std::string_view type, ByteView data) {
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the CRC covers the type and data but not the
    // length.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    AppendBigEndian(out, Crc32(ByteView(out).subspan(typeAt)));
}

} // namespace

// The final inversion is undone on entry, so passing an earlier result as crc continues it over
// the next piece of data.
std::uint32_t Crc32(ByteView data, std::uint32_t crc) {
    std::uint32_t c = crc ^ 0xFFFFFFFFu;
    for (const std::uint8_t byte : data) {
        c = CrcTable()[(c ^ byte) & 0xFFu] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t Adler32(ByteView data) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : data) {
        // Reducing at each byte keeps both sums below 65521, so each fits its 16-bit half of the
        // result.
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

Bytes EncodePng(const RgbaImage& image) {
    const auto width = static_cast<std::uint32_t>(std::max(image.width, 0));
    const auto height = static_cast<std::uint32_t>(std::max(image.height, 0));
    Bytes raw;
    raw.reserve((static_cast<std::size_t>(width) * 4 + 1) * height);
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0); // filter: none
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t argb = image.At(x, y);
            // Pixels are 0xAARRGGBB words; PNG wants R, G, B, A.
            raw.push_back(static_cast<std::uint8_t>((argb >> 16) & 0xFF));
            raw.push_back(static_cast<std::uint8_t>((argb >> 8) & 0xFF));
            raw.push_back(static_cast<std::uint8_t>(argb & 0xFF));
            raw.push_back(static_cast<std::uint8_t>(argb >> 24));
        }
    }

    Bytes zlib{0x78, 0x01};
    std::size_t at = 0;
    // A stored block holds at most 65535 bytes, so 100000 bytes become 65535 and 34465. The test
    // comes last so that an empty image still gets its final block.
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        zlib.push_back(last ? 1 : 0);
        AppendU16(zlib, static_cast<std::uint16_t>(length));
        AppendU16(zlib, static_cast<std::uint16_t>(~length & 0xFFFF));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                    raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    AppendBigEndian(zlib, Adler32(raw));

    Bytes header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter, no interlace

    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", zlib);
    AppendChunk(png, "IEND", {});
    return png;
}

} // namespace carvel
