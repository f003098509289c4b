/*
 * Works out the shape of an icon image from its raw block and records it in the IconImage.
 * LinkIconImage picks the path by the PNG signature: a PNG stream is judged by its IHDR chunk
 * alone, anything else is measured as a DIB with colour rows followed by mask rows. Both paths
 * write to the image only after the last check, so a failed link leaves its fields as they were.
 * The row positions are offsets into the block, not pointers, and so survive moving the image.
 */
#include "icon_set.h"

#include "dib.h"
#include "dib_constants.h"

#include <algorithm>
#include <array>

namespace carvel {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// PNG numbers are stored high byte first, unlike those in DIB headers. There is no bounds check:
// the caller must have made sure that offset + 3 lies inside the data.
std::uint32_t LoadU32Be(ByteView data, std::size_t offset) {
    return (std::uint32_t{data[offset]} << 24) | (std::uint32_t{data[offset + 1]} << 16) |
           (std::uint32_t{data[offset + 2]} << 8) | std::uint32_t{data[offset + 3]};
}

// Width, height and depth of a PNG stream from its IHDR chunk, which must come first.
bool LinkPngImage(IconImage& image) {
    const ByteView block = image.block;
    // signature, chunk length, "IHDR", width, height, bit depth, colour type
    if (block.size() < 8 + 4 + 4 + 13) {
        return false;
    }
    // An IHDR chunk holds exactly 13 data bytes. The size test above covers them, so the fixed
    // positions read below, up to block[25], are in range.
    if (LoadU32Be(block, 8) != 13 || block[12] != 'I' || block[13] != 'H' || block[14] != 'D' ||
        block[15] != 'R') {
        return false;
    }
    const std::uint32_t width = LoadU32Be(block, 16);
    const std::uint32_t height = LoadU32Be(block, 20);
    const std::uint32_t depth = block[24];
    std::uint32_t channels = 0;
    bool depthAllowed = false;
    switch (block[25]) {
    case 0: // grey
        channels = 1;
        depthAllowed = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        break;
    case 3: // palette
        channels = 1;
        depthAllowed = depth == 1 || depth == 2 || depth == 4 || depth == 8;
        break;
    case 2: // RGB
        channels = 3;
        depthAllowed = depth == 8 || depth == 16;
        break;
    case 4: // grey + alpha
        channels = 2;
        depthAllowed = depth == 8 || depth == 16;
        break;
    case 6: // RGBA
        channels = 4;
        depthAllowed = depth == 8 || depth == 16;
        break;
    default:
        return false;
    }
    if (!depthAllowed || width == 0 || height == 0 || width > kMaxIconDimension ||
        height > kMaxIconDimension) {
        return false;
    }
    image.width = width;
    image.height = height;
    // Bits per pixel: RGBA at depth 8 gives 4 x 8 = 32, a palette image at depth 4 gives 4.
    image.colourBits = channels * depth;
    image.colourRows = 0;
    image.maskRows = 0;
    image.png = true;
    return true;
}

} // namespace

IconSet MakeUntitledSet() {
    IconSet set;
    set.iconFilePath = "Untitled";
    set.images.reserve(1); // room for the one image a bitmap import puts there
    return set;
}

bool IsPngStream(ByteView block) {
    return block.size() >= kPngSignature.size() &&
           std::equal(kPngSignature.begin(), kPngSignature.end(), block.begin());
}

// The header's height counts colour and mask rows together, so 64 means a 32-row image. A height
// below 2 would halve to nothing, and negative heights fail the same test.
std::optional<IconBlockLayout> MeasureIconBlock(ByteView block) {
    const auto header = ParseDibHeader(block);
    if (!header || header->size != kInfoHeaderSize || header->width <= 0 ||
        header->width > static_cast<std::int32_t>(kMaxIconDimension) || header->height < 2 ||
        header->height / 2 > static_cast<std::int32_t>(kMaxIconDimension) || header->planes != 1 ||
        !dibfmt::IsSupportedBitCount(header->bitCount) || header->coloursUsed > 256) {
        return std::nullopt;
    }
    IconBlockLayout layout;
    layout.header = *header;
    layout.width = static_cast<std::uint32_t>(header->width);
    layout.height = static_cast<std::uint32_t>(header->height / 2);
    // Sizes are bounded above, so this arithmetic cannot overflow.
    layout.colourRows = DibBits(*header);
    // For a 32 x 32 image of 4 bits with a full palette, the colour rows start at 40 + 64 = 104,
    // the mask at 104 + 32 x 16 = 616, and the end is 616 + 32 x 4 = 744. A longer block is
    // accepted, a shorter one is not.
    layout.maskRows = layout.colourRows + std::size_t{layout.height} * DibRowBytes(*header);
    layout.end = layout.maskRows + std::size_t{layout.height} * MaskRowBytes(layout.width);
    if (layout.end > block.size()) {
        return std::nullopt;
    }
    return layout;
}

bool LinkIconImage(IconImage& image) {
    if (IsPngStream(image.block)) {
        return LinkPngImage(image);
    }
    const auto layout = MeasureIconBlock(image.block);
    if (!layout) {
        return false;
    }
    image.width = layout->width;
    image.height = layout->height;
    image.colourBits = std::uint32_t{layout->header.planes} * layout->header.bitCount;
    image.colourRows = layout->colourRows;
    image.maskRows = layout->maskRows;
    image.png = false;
    return true;
}

} // namespace carvel
