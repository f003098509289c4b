// The in-memory icon: a set of images, each holding one image block exactly as icon
// files and icon resources store it (BITMAPINFOHEADER with doubled height, colour
// table, colour rows, mask rows) or, for modern icons, a PNG stream kept byte for byte.
#pragma once

#include "carvel/images/dib.h"
#include "carvel/io/little_endian.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace carvel {

struct IconImage {
    std::uint32_t width = 0;      // from the block header's width
    std::uint32_t height = 0;     // block header's height / 2 (signed, toward zero)
    std::uint32_t colourBits = 0; // planes x bit count of the block header
    Bytes block;                  // the image block; its size is the block size
    // Views into the block, as offsets from its start (the header view is offset 0).
    // Both stay 0 for a PNG image: nothing is invented inside a PNG stream.
    std::size_t colourRows = 0;
    std::size_t maskRows = 0;
    bool png = false; // the block is a PNG stream, not a DIB

    std::size_t BlockSize() const { return block.size(); }
};

struct IconSet {
    std::string iconFilePath; // the .ICO it was read from; "Untitled" for the initial set
    std::string modulePath;   // the module it was built from; empty otherwise
    std::vector<IconImage> images;

    std::size_t ImageCount() const { return images.size(); }
};

// Icon images wider or taller than this are not icons; the limit also keeps every
// size computation of a block far from overflow.
inline constexpr std::uint32_t kMaxIconDimension = 4096;

// The most bytes of image blocks that reading one file (an icon file, or the groups of
// a module) may hold in memory or write out: a generous multiple of the bytes the file
// really has. The formats let many directory entries name one image, so what a file
// claims can be any multiple of what it holds; a real file names each image once or
// a few times.
inline constexpr std::uint64_t kBlockBudgetFactor = 4;
inline constexpr std::uint64_t kBlockBudgetSlack = std::uint64_t{16} << 20;
std::uint64_t BlockBudget(std::uint64_t fileSize);

// The dialog's initial set: no images, icon-file path "Untitled".
IconSet MakeUntitledSet();

// Fills width, height, colour bits and the row views from the image's block. Fails
// when the block is not a well-formed icon image: too short for its 40-byte header,
// or shorter than header + colour table + colour rows + mask rows announce, or with
// sizes that are zero, negative or absurd. A PNG block is recognised by its signature
// and takes its size and depth from its IHDR chunk.
//
// Precisely, a DIB block needs: header size field 40; width 1 to 4096; header height
// 2 to 8193 (so the image height is 1 to 4096); planes 1; bit count 1, 4, 8, 16, 24
// or 32; colours used at most 256; and at least DibBits + height x (row bytes + mask
// row bytes) bytes (longer blocks are fine). A PNG block needs a first IHDR chunk with
// width and height 1 to 4096 and a depth its colour type allows; its colour bits are
// channels x sample depth (32 for RGBA at 8 bits).
bool LinkIconImage(IconImage& image);

// What LinkIconImage derives from a block, and all it needs to see of it: a DIB's
// header or a PNG's signature and IHDR chunk lie in the block's first bytes, the rest
// only has to be long enough.
inline constexpr std::size_t kIconImageHeadSize = kInfoHeaderSize;

struct IconImageShape {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t colourBits = 0;
    std::size_t colourRows = 0;
    std::size_t maskRows = 0;
    bool png = false;
    friend bool operator==(const IconImageShape&, const IconImageShape&) = default;
};

// The shape LinkIconImage would give a block of `blockSize` bytes that begins with
// `head` (at least its first kIconImageHeadSize bytes, or all of a shorter block);
// nothing exactly when LinkIconImage would refuse that block.
std::optional<IconImageShape> MeasureIconImage(ByteView head, std::size_t blockSize);

bool IsPngStream(ByteView block);

// Where the parts of a DIB icon block lie, when it is well-formed as LinkIconImage
// requires (offsets from the block's start).
struct IconBlockLayout {
    DibHeader header;
    std::uint32_t width = 0;
    std::uint32_t height = 0; // header height / 2
    std::size_t colourRows = 0;
    std::size_t maskRows = 0;
    std::size_t end = 0; // one past the last mask byte
};
std::optional<IconBlockLayout> MeasureIconBlock(ByteView block);
// The same for a block of `blockSize` bytes of which only the header is at hand.
std::optional<IconBlockLayout> MeasureIconBlock(ByteView head, std::size_t blockSize);

} // namespace carvel
