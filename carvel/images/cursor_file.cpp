/*
 * Reads the shape of cursor resources and joins a group of them into one .CUR file. A resource is
 * a 4-byte hot spot followed by a PNG stream or a DIB; DescribeCursorResource finds size, depth
 * and kind from it. BuildCurFile calls it for each resource to fill a directory entry, then
 * appends the images in the same order without their hot spots, which move into the directory. One
 * resource that cannot be described means no file at all.
 */
#include "carvel/images/cursor_file.h"

#include <algorithm>
#include <array>
#include <limits>

namespace carvel {

namespace {

constexpr std::size_t kHotSpotSize = 4;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint16_t kCurType = 2;
constexpr std::size_t kDirHeaderSize = 6;
constexpr std::size_t kDirEntrySize = 16;

// PNG stores its numbers with the highest byte first, unlike the DIB fields. Testing the offset
// before subtracting keeps the difference from wrapping. Bytes 00 00 01 00 give 256.
std::optional<std::uint32_t> LoadU32Be(ByteView data, std::size_t offset) {
    if (offset > data.size() || data.size() - offset < 4) {
        return std::nullopt;
    }
    return (std::uint32_t{data[offset]} << 24) | (std::uint32_t{data[offset + 1]} << 16) |
           (std::uint32_t{data[offset + 2]} << 8) | std::uint32_t{data[offset + 3]};
}

// A directory entry's byte for a width or height: 0 stands for 256 and more.
std::uint8_t SizeByte(std::uint32_t v) {
    return v >= 256 ? 0 : static_cast<std::uint8_t>(v);
}

} // namespace

std::optional<CursorShape> DescribeCursorResource(ByteView resource) {
    const auto hotX = LoadU16(resource, 0);
    const auto hotY = LoadU16(resource, 2);
    if (!hotX || !hotY) {
        return std::nullopt;
    }
    // Both hot-spot reads succeeded, so at least 4 bytes are there and the subspan is in range,
    // though it may be empty.
    const ByteView image = resource.subspan(kHotSpotSize);
    CursorShape shape;
    shape.hotX = *hotX;
    shape.hotY = *hotY;
    if (image.size() >= kPngSignature.size() &&
        std::equal(kPngSignature.begin(), kPngSignature.end(), image.begin())) {
        // The IHDR chunk comes first: length, type, then width and height.
        const auto width = LoadU32Be(image, 16);
        const auto height = LoadU32Be(image, 20);
        if (!width || !height || *width == 0 || *height == 0) {
            return std::nullopt;
        }
        // A PNG has no mask rows, so its height is taken as it is, not halved.
        shape.width = *width;
        shape.height = *height;
        shape.colourBits = 32;
        shape.png = true;
        return shape;
    }
    const auto headerSize = LoadU32(image, 0);
    // The 12-byte header has 16-bit sides, so its fields lie at other offsets than in the 40-byte
    // one and it needs its own branch.
    if (headerSize && *headerSize == kCoreHeaderSize) {
        const auto width = LoadU16(image, 4);
        const auto height = LoadU16(image, 6);
        const auto bits = LoadU16(image, 10);
        // A height below 2 would halve to 0 rows.
        if (!width || !height || !bits || *width == 0 || *height < 2) {
            return std::nullopt;
        }
        shape.width = *width;
        shape.height = *height / 2u;
        shape.colourBits = *bits;
        return shape;
    }
    if (!headerSize || *headerSize < kInfoHeaderSize) {
        return std::nullopt;
    }
    const auto width = LoadI32(image, 4);
    const auto height = LoadI32(image, 8);
    const auto bits = LoadU16(image, 14);
    // The doubled height holds the mask below the picture; a top-down DIB is no icon.
    if (!width || !height || !bits || *width <= 0 || *height < 2) {
        return std::nullopt;
    }
    shape.width = static_cast<std::uint32_t>(*width);
    // A stored height of 64 means 32 rows of picture and 32 of mask.
    shape.height = static_cast<std::uint32_t>(*height) / 2u;
    shape.colourBits = *bits;
    return shape;
}

std::optional<Bytes> BuildCurFile(std::span<const Bytes> resources) {
    if (resources.empty() || resources.size() > std::numeric_limits<std::uint16_t>::max()) {
        return std::nullopt;
    }
    // The first image starts right after the directory: 6 + 16 x 2 = 38 for two resources. If the
    // first image has 1000 bytes, the second starts at 1038.
    std::uint64_t offset = kDirHeaderSize + kDirEntrySize * resources.size();
    Bytes out;
    out.reserve(static_cast<std::size_t>(offset));
    AppendU16(out, 0);
    AppendU16(out, kCurType);
    AppendU16(out, static_cast<std::uint16_t>(resources.size()));
    for (const Bytes& resource : resources) {
        const auto shape = DescribeCursorResource(resource);
        if (!shape) {
            return std::nullopt;
        }
        // Cannot wrap, because a described resource has at least its hot spot.
        const std::uint64_t size = resource.size() - kHotSpotSize;
        // Offset and size are written as 32-bit fields, so a file that outgrows them is refused
        // before the casts below could cut them.
        if (offset + size > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
        out.push_back(SizeByte(shape->width));
        out.push_back(SizeByte(shape->height));
        // The colour count fits the byte only below 8 bits: 4 bits give 16, while 8 bits would
        // give 256 and are written as 0, as is a PNG.
        out.push_back(!shape->png && shape->colourBits < 8
                          ? static_cast<std::uint8_t>(1u << shape->colourBits)
                          : 0);
        out.push_back(0);
        // In a .CUR entry the hot spot takes the two fields that an icon's entry uses for planes
        // and bit count.
        AppendU16(out, shape->hotX);
        AppendU16(out, shape->hotY);
        AppendU32(out, static_cast<std::uint32_t>(size));
        AppendU32(out, static_cast<std::uint32_t>(offset));
        offset += size;
    }
    // The order must match the first loop, as the offsets written there assume it.
    for (const Bytes& resource : resources) {
        out.insert(out.end(), resource.begin() + kHotSpotSize, resource.end());
    }
    return out;
}

} // namespace carvel
