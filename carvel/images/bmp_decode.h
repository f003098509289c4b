// Turns the pixel data of a .BMP file, in any of the layouts today's programs write,
// into the packed DIB the rest of the program works on: a 40-byte BITMAPINFOHEADER
// with compression 0 and a positive height (rows bottom-up), its colour table, and
// the rows.
//
// Read: 40, 52, 56, 108 and 124-byte info headers; 1, 2, 4, 8, 16, 24 and 32 bits;
// uncompressed rows bottom-up or top-down; run-length rows (8 and 4 bits, with end of
// line, end of bitmap, delta and absolute runs; pixels the stream skips take colour
// index 0); bit-field masks for 16 and 32 bits (after a 40-byte header, or inside a
// V2 to V5 header; any contiguous masks).
//
// The DIB produced: size 40, the file's width, height = number of rows, planes 1,
// compression 0, image size 0, the file's resolutions, colours used 0, colours
// important 0; then
//   - 1, 4 and 8 bits: a full table (2, 16 or 256 entries; entries the file does not
//     have are black) and the rows. 2-bit pixels become 4-bit ones.
//   - 16 bits with the 5-5-5 layout (no masks, or exactly those masks): the rows as
//     they are. 24 bits: as they are. 32 bits without masks: blue, green and red as
//     they are, the fourth byte 255 (opaque: without an alpha mask it is padding).
//   - any other masks: 16 bits become 24 (blue, green, red) when there is no alpha
//     mask, else 32 bits with straight alpha in the fourth byte; 32 bits stay 32, the
//     fourth byte 255 without an alpha mask; each channel scaled to 8 bits with
//     rounding (v x 255 / (2^n - 1)).
//
// Refused, never half read: OS/2 headers, JPEG or PNG pixel data, run-length data that
// runs past its row or the image or stops before the image is complete, and pictures
// beyond the limits (checked before anything is allocated). A pixel that names a
// colour the file's table does not have shows black, as the entries of the full table
// that the file lacks are.
#pragma once

#include "carvel/images/dib_constants.h"
#include "carvel/io/little_endian.h"
#include "carvel/io/result.h"

#include <cstddef>
#include <cstdint>

namespace carvel {

enum class BmpDecodeError {
    FileHeaderShort,  // fewer than the 14 bytes of the file header
    NotABitmap,       // no "BM", or a reserved field is not 0
    InfoHeaderShort,  // the info header, or the masks that follow it, run past the data
    Os2Header,        // a 12-byte OS/2 1.x header, or an OS/2 2.x one (16 to 64 bytes)
    UnknownHeader,    // any other header size that is not 40, 52, 56, 108 or 124
    BadHeader,        // width, height, planes, bit count or compression no bitmap has
    BadMasks,         // colour masks that are empty, not contiguous, overlap or lie
                      // outside the pixel
    EmbeddedJpeg,     // the pixel data is a JPEG stream
    EmbeddedPng,      // the pixel data is a PNG stream
    TooLarge,         // the decoded picture would pass the limits
    ColourTableShort, // the colour table runs past the data
    PixelsShort,      // fewer bytes of uncompressed rows than the header announces
    DamagedRle,       // the run-length stream runs past its row or the image, or stops
                      // before the end of the image
};

// A short English name of the error, for logs and test output.
const char* BmpDecodeErrorName(BmpDecodeError error);
// The bitmap reader's message for the error, the one of its messages that tells the
// user what is wrong with the file.
const char* BmpDecodeMessage(BmpDecodeError error);

// Bounds of what a decode may produce. The defaults fit every picture the program
// converts (ConvertDib's largest side) and keep one decode below 256 MiB.
struct BmpDecodeLimits {
    std::int32_t maxWidth = dibfmt::kMaxDimension;
    std::int32_t maxHeight = dibfmt::kMaxDimension;
    std::size_t maxBytes = std::size_t{256} << 20; // the whole packed DIB produced
};

// What an info header says about the layout of the rest of the file, for a caller
// that reads the file in pieces: how many bytes of info to read (header, masks and
// colour table) and how many bytes of rows follow.
struct BmpLayout {
    std::uint32_t headerSize = 0;
    std::int32_t width = 0;
    std::uint32_t rows = 0;
    bool topDown = false;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    // Offset of the colour table from the info header's first byte (after the header
    // and the masks that may follow a 40-byte one), and its size as the file declares
    // it. Rows follow the whole table when the file header's bits offset is 0.
    std::uint32_t tableOffset = 0;
    std::uint64_t tableBytes = 0;
    // Bytes of uncompressed rows; 0 for run-length data, whose length only the
    // stream itself tells.
    std::uint64_t pixelBytes = 0;

    std::uint64_t InfoBytes() const { return tableOffset + tableBytes; }
    bool RunLength() const;
};

// Reads the info header at the start of `info` (which must hold the header and, after
// a 40-byte header with bit fields, the masks: bmpinfo::kMaxInfoBytes, or what the
// file has after its file header when that is less, is always enough) and checks it
// against the limits.
[[nodiscard]] Result<BmpLayout, BmpDecodeError> ParseBmpLayout(ByteView info,
                                                               const BmpDecodeLimits& limits = {});

// Decodes the rows in `pixels` (starting at the first byte of the pixel data; bytes
// after the rows or after the run-length stream's end are ignored) described by
// `info` (from the info header's first byte through at least its colour table).
[[nodiscard]] Result<Bytes, BmpDecodeError> DecodeBmpPixels(ByteView info, ByteView pixels,
                                                            const BmpDecodeLimits& limits = {});

// The same over a whole .BMP file in memory: the file header is checked (type BM,
// reserved fields 0), its bits offset followed (0: the rows follow the colour table).
[[nodiscard]] Result<Bytes, BmpDecodeError> DecodeBmpFile(ByteView file,
                                                          const BmpDecodeLimits& limits = {});

} // namespace carvel
