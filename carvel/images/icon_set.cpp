/*
 * Works out the size, colour depth and row offsets of an icon image from the first bytes of its
 * block, and refuses blocks that don't hold together. LinkIconImage passes a whole block to
 * MeasureIconImage, which sends a PNG stream to the IHDR reader and anything else to
 * MeasureIconBlock. The measuring functions take the head and the full block size separately, so a
 * caller can check an image before loading its rows. No pixel data is decoded here.
 */
#include "carvel/images/icon_set.h"

#include "carvel/images/dib.h"
#include "carvel/images/dib_constants.h"

#include <algorithm>
#include <array>
#include <limits>

namespace carvel {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// PNG stores its integers big-endian. There is no bounds check, so the caller must have
// established that four bytes exist at `offset`. Each byte is widened before shifting, which keeps
// a top byte of 0x80 or more out of a signed int's sign bit.
std::uint32_t LoadU32Be(ByteView data, std::size_t offset) {
    return (std::uint32_t{data[offset]} << 24) | (std::uint32_t{data[offset + 1]} << 16) |
           (std::uint32_t{data[offset + 2]} << 8) | std::uint32_t{data[offset + 3]};
}

// Width, height and depth of a PNG stream from its IHDR chunk, which must come first.
std::optional<IconImageShape> MeasurePngImage(ByteView head, std::size_t blockSize) {
    // signature, chunk length, "IHDR", width, height, bit depth, colour type
    constexpr std::size_t kIhdrEnd = 8 + 4 + 4 + 13;
    // Covers the fixed offsets read below, up to the colour type at 25: the sum is 29, which a
    // head of kIconImageHeadSize bytes satisfies.
    if (blockSize < kIhdrEnd || head.size() < kIhdrEnd) {
        return std::nullopt;
    }
    if (LoadU32Be(head, 8) != 13 || head[12] != 'I' || head[13] != 'H' || head[14] != 'D' ||
        head[15] != 'R') {
        return std::nullopt;
    }
    const std::uint32_t width = LoadU32Be(head, 16);
    const std::uint32_t height = LoadU32Be(head, 20);
    const std::uint32_t depth = head[24];
    std::uint32_t channels = 0;
    bool depthAllowed = false;
    switch (head[25]) {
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
        return std::nullopt;
    }
    if (!depthAllowed || width == 0 || height == 0 || width > kMaxIconDimension ||
        height > kMaxIconDimension) {
        return std::nullopt;
    }
    IconImageShape shape;
    shape.width = width;
    shape.height = height;
    // Bits per pixel, not per sample: 8-bit RGB gives 3 x 8 = 24, while a palette image counts its
    // index alone. The row offsets keep their zero defaults.
    shape.colourBits = channels * depth;
    shape.png = true;
    return shape;
}

} // namespace

// Saturates instead of wrapping: the division tests for overflow before the multiplication
// happens. A 1 MiB file gets 4 + 16 = 20 MiB, and an empty one still gets the 16 MiB slack.
std::uint64_t BlockBudget(std::uint64_t fileSize) {
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    return fileSize > (most - kBlockBudgetSlack) / kBlockBudgetFactor
               ? most
               : fileSize * kBlockBudgetFactor + kBlockBudgetSlack;
}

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

std::optional<IconBlockLayout> MeasureIconBlock(ByteView block) {
    return MeasureIconBlock(block, block.size());
}

std::optional<IconBlockLayout> MeasureIconBlock(ByteView head, std::size_t blockSize) {
    const auto header = ParseDibHeader(head);
    // The height counts colour and mask rows together, so 2 is the least that leaves one image
    // row. Negative heights fail the same test.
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
    // For a 32 x 32 image at 4 bits with 16 palette entries, colour rows start at 40 + 64 = 104,
    // mask rows at 104 + 32 x 16 = 616, and the end is 616 + 32 x 4 = 744.
    layout.maskRows = layout.colourRows + std::size_t{layout.height} * DibRowBytes(*header);
    layout.end = layout.maskRows + std::size_t{layout.height} * MaskRowBytes(layout.width);
    if (layout.end > blockSize) {
        return std::nullopt;
    }
    return layout;
}

std::optional<IconImageShape> MeasureIconImage(ByteView head, std::size_t blockSize) {
    // The signature decides for good: a PNG stream with a bad IHDR is refused, not retried as a
    // DIB.
    if (IsPngStream(head)) {
        return MeasurePngImage(head, blockSize);
    }
    const auto layout = MeasureIconBlock(head, blockSize);
    if (!layout) {
        return std::nullopt;
    }
    IconImageShape shape;
    shape.width = layout->width;
    shape.height = layout->height;
    shape.colourBits = std::uint32_t{layout->header.planes} * layout->header.bitCount;
    shape.colourRows = layout->colourRows;
    shape.maskRows = layout->maskRows;
    shape.png = false;
    return shape;
}

// On failure the image keeps its previous fields. Call it again whenever `block` is replaced,
// since the offsets describe the block as it was measured.
bool LinkIconImage(IconImage& image) {
    const auto shape = MeasureIconImage(image.block, image.block.size());
    if (!shape) {
        return false;
    }
    image.width = shape->width;
    image.height = shape->height;
    image.colourBits = shape->colourBits;
    image.colourRows = shape->colourRows;
    image.maskRows = shape->maskRows;
    image.png = shape->png;
    return true;
}

} // namespace carvel
