// PNG streams through libspng: the compressed images of modern icons decoded to the
// picture type the formats share, and pictures encoded for the command line's export.
// The decoder refuses pictures beyond the largest icon image (4096 x 4096) and chunks
// beyond fixed sizes before it allocates for them, so a small hostile stream cannot
// claim gigabytes.
#pragma once

#include "carvel/images/icon_set.h"
#include "carvel/images/platform.h"
#include "carvel/io/little_endian.h"
#include "carvel/io/result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace carvel {

enum class PngError {
    NotPng,      // no PNG signature, or no stream at all
    TooLarge,    // width or height beyond the limits, or a chunk beyond its limit
    Damaged,     // anything else libspng refuses: bad chunk, CRC, deflate data, ...
    BadPicture,  // (encoding) a picture whose size and pixels do not agree
    EncodeFailed // (encoding) libspng could not write the stream
};

// A short English text of the error (the result's message; PNG failures reach the user
// only through the readers' own messages).
const char* PngErrorText(PngError error);

struct PngLimits {
    std::uint32_t maxWidth = kMaxIconDimension;
    std::uint32_t maxHeight = kMaxIconDimension;
    // Largest ancillary chunk kept in memory, and all of them together (text, ICC
    // profile, EXIF ...); image data is streamed and bounded by the image limits.
    std::size_t maxChunkBytes = std::size_t{4} << 20;
    std::size_t maxCacheBytes = std::size_t{16} << 20;
};

// Decodes any PNG colour type and depth to 8-bit straight RGBA; the tRNS chunk is
// applied, gamma is not (icons are drawn as stored).
[[nodiscard]] Result<RgbaImage, PngError> DecodePngImage(ByteView png,
                                                         const PngLimits& limits = {});

// zlib's level for the exported streams: its default, as libpng writes. Level 9 saved
// 1 to 15 % of the bytes on icons of gradients and noise, at two to four times the time.
inline constexpr int kPngCompressionLevel = 6;

// Encodes a picture as an 8-bit RGBA PNG at kPngCompressionLevel with adaptive filtering
// (each row takes the filter libspng's own heuristic would choose).
[[nodiscard]] Result<Bytes, PngError> EncodePngImage(const RgbaImage& picture);

// The same stream handed over piece by piece as it is made (for a file written piece by
// piece), so that it is never held whole; the picture must outlive the encoder.
class PngEncoder {
public:
    // Checks the picture and starts the stream; failure() says when it could not.
    explicit PngEncoder(const RgbaImage& picture);
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // The next bytes of the stream in `piece` (valid until the next call), an empty
    // piece once it is complete; false when the encoding failed (failure() says why).
    [[nodiscard]] bool Next(std::span<const std::uint8_t>& piece);
    const std::optional<Failure<PngError>>& failure() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The decoder as the formats ask for it.
class SpngDecoder final : public IPngDecoder {
public:
    explicit SpngDecoder(const PngLimits& limits = {}) : limits_(limits) {}
    std::optional<RgbaImage> DecodePng(ByteView png) override;

private:
    PngLimits limits_;
};

} // namespace carvel
