#include "carvel/formats/png_codec.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <spng.h>
#include <string>

namespace carvel {

const char* PngErrorText(PngError error) {
    switch (error) {
    case PngError::NotPng:
        return "not a PNG stream";
    case PngError::TooLarge:
        return "PNG picture or chunk beyond the limits";
    case PngError::Damaged:
        return "damaged PNG stream";
    case PngError::BadPicture:
        return "picture size and pixels disagree";
    case PngError::EncodeFailed:
        return "PNG encoding failed";
    }
    return "PNG failure";
}

namespace {

using PictureResult = Result<RgbaImage, PngError>;
using StreamResult = Result<Bytes, PngError>;

constexpr int kBestCompression = 9;

struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

std::string Why(const char* step, int err) {
    return std::string(step) + ": " + spng_strerror(err);
}

PngError Classify(int err) {
    switch (err) {
    case SPNG_ESIGNATURE:
        return PngError::NotPng;
    case SPNG_EUSER_WIDTH:
    case SPNG_EUSER_HEIGHT:
    case SPNG_ECHUNK_LIMITS:
    case SPNG_EMEM: // what libspng reports for a chunk beyond the cache limit
        return PngError::TooLarge;
    default:
        return PngError::Damaged;
    }
}

Failure<PngError> Fault(PngError error, std::string detail) {
    return {error, PngErrorText(error), std::move(detail)};
}

PictureResult Fail(const char* step, int err) {
    return Fault(Classify(err), Why(step, err));
}

} // namespace

PictureResult DecodePngImage(ByteView png, const PngLimits& limits) {
    if (png.empty()) {
        return Fault(PngError::NotPng, "no bytes");
    }
    Context ctx(spng_ctx_new(0));
    if (!ctx) {
        return Fault(PngError::TooLarge, "no memory for a decoder");
    }
    int err = spng_set_image_limits(ctx.get(), limits.maxWidth, limits.maxHeight);
    if (err == 0) {
        err = spng_set_chunk_limits(ctx.get(), limits.maxChunkBytes, limits.maxCacheBytes);
    }
    if (err != 0) {
        return Fail("limits", err);
    }
    if ((err = spng_set_png_buffer(ctx.get(), png.data(), png.size())) != 0) {
        return Fail("input", err);
    }
    spng_ihdr ihdr{};
    if ((err = spng_get_ihdr(ctx.get(), &ihdr)) != 0) {
        return Fail("header", err);
    }
    std::size_t length = 0;
    if ((err = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &length)) != 0) {
        return Fail("image size", err);
    }
    // Within the image limits, so the product cannot overflow.
    const std::size_t pixels = std::size_t{ihdr.width} * std::size_t{ihdr.height};
    if (length != pixels * 4) {
        return Fault(PngError::Damaged, "decoded size " + std::to_string(length) + " for " +
                                            std::to_string(ihdr.width) + " x " +
                                            std::to_string(ihdr.height));
    }
    Bytes rgba;
    RgbaImage picture;
    try {
        rgba.resize(length);
        picture.pixels.resize(pixels);
    } catch (const std::bad_alloc&) {
        return Fault(PngError::TooLarge, "no memory for the picture");
    }
    if ((err = spng_decode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_RGBA8,
                                 SPNG_DECODE_TRNS)) != 0) {
        return Fail("image data", err);
    }
    picture.width = static_cast<int>(ihdr.width);
    picture.height = static_cast<int>(ihdr.height);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = rgba.data() + 4 * i;
        picture.pixels[i] = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 |
                            std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]};
    }
    return picture;
}

namespace {

// libspng's adaptive filtering scores every filter on every row with a scalar loop and a
// switch per byte, five times, and then filters the row once more: most of an icon's
// encoding time. The same choice is made here in loops the compiler can vectorise, and
// libspng is given only that one filter for the row (it takes a single allowed filter as
// it is, and filters once). The heuristic and its ties are libspng's own (get_best_filter
// in spng.c), so the streams are byte for byte those of SPNG_FILTER_CHOICE_ALL.
constexpr std::size_t kPixelBytes = 4; // 8-bit RGBA
constexpr unsigned kFilterCount = 5;   // None, Sub, Up, Average, Paeth

// What a filter predicts a byte from: its left neighbour `a`, the one above `b` and the
// one above left `c` (zero before the first pixel and above the first row).
struct PredictNone {
    static int Of(int, int, int) { return 0; }
};
struct PredictSub {
    static int Of(int a, int, int) { return a; }
};
struct PredictUp {
    static int Of(int, int b, int) { return b; }
};
struct PredictAverage {
    static int Of(int a, int b, int) { return (a + b) >> 1; }
};
struct PredictPaeth {
    static int Of(int a, int b, int c) {
        const int pa = std::abs(b - c);
        const int pb = std::abs(a - c);
        const int pc = std::abs(a + b - 2 * c);
        return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    }
};

// The row's cost under one filter: the sum of 128 - |x - 128| over its filtered bytes x,
// which is min(x, 256 - x). `row` and `prev` have kPixelBytes zero bytes before them.
template <typename Predict>
std::uint32_t FilterCost(const std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<std::uint8_t>(
            row[i] - Predict::Of(row[i - kPixelBytes], prev[i], prev[i - kPixelBytes]));
        sum += std::min(x, static_cast<std::uint8_t>(-x));
    }
    return sum;
}

// The filter libspng's adaptive choice gives this row (of `n` bytes; `prev` is all zeros
// for the first row): the lowest cost, the earlier filter on a tie.
unsigned ChooseFilter(const std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
    // Where libspng's sums would overflow it scores every filter alike, so keeps None.
    if (n > static_cast<std::size_t>(INT32_MAX / 128)) {
        return SPNG_FILTER_NONE;
    }
    const std::array<std::uint32_t, kFilterCount> costs = {
        FilterCost<PredictNone>(row, prev, n), FilterCost<PredictSub>(row, prev, n),
        FilterCost<PredictUp>(row, prev, n), FilterCost<PredictAverage>(row, prev, n),
        FilterCost<PredictPaeth>(row, prev, n)};
    unsigned best = SPNG_FILTER_NONE;
    std::uint32_t bestCost = INT32_MAX;
    for (unsigned f = 0; f < kFilterCount; ++f) {
        if (costs[f] < bestCost) {
            bestCost = costs[f];
            best = f;
        }
    }
    return best;
}

// SPNG_FILTER_CHOICE_NONE .. SPNG_FILTER_CHOICE_PAETH are 8 << filter.
int OnlyFilter(unsigned filter) {
    return SPNG_FILTER_CHOICE_NONE << filter;
}

// The stream as libspng hands it over, appended to the result.
int AppendOutput(spng_ctx*, void* user, void* data, std::size_t length) {
    auto& out = *static_cast<Bytes*>(user);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    try {
        out.insert(out.end(), bytes, bytes + length);
    } catch (const std::bad_alloc&) {
        return SPNG_IO_ERROR;
    }
    return 0;
}

} // namespace

StreamResult EncodePngImage(const RgbaImage& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() !=
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
        return Fault(PngError::BadPicture, std::to_string(picture.width) + " x " +
                                               std::to_string(picture.height) + " with " +
                                               std::to_string(picture.pixels.size()) + " pixels");
    }
    const auto width = static_cast<std::size_t>(picture.width);
    const std::size_t rowBytes = width * kPixelBytes;
    // Two rows, this one and the one above, each behind kPixelBytes zeros; the row
    // above starts as zeros.
    Bytes rows;
    try {
        rows.assign(2 * (kPixelBytes + rowBytes), 0);
    } catch (const std::bad_alloc&) {
        return Fault(PngError::EncodeFailed, "no memory for the rows");
    }
    std::uint8_t* row = rows.data() + kPixelBytes;
    std::uint8_t* prev = row + rowBytes + kPixelBytes;

    Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) {
        return Fault(PngError::EncodeFailed, "no memory for an encoder");
    }
    Bytes out;
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(picture.width);
    ihdr.height = static_cast<std::uint32_t>(picture.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    int err = spng_set_png_stream(ctx.get(), AppendOutput, &out);
    if (err == 0) {
        err = spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, kBestCompression);
    }
    if (err == 0) {
        // Every filter allowed when the encoding starts: libspng then keeps filtering
        // on (and its zlib strategy for filtered rows) and sets aside the filtered row.
        err = spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_ALL);
    }
    if (err == 0) {
        err = spng_set_ihdr(ctx.get(), &ihdr);
    }
    if (err == 0) {
        err = spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                                SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    }
    const std::uint32_t* pixels = picture.pixels.data();
    for (int y = 0; err == 0 && y < picture.height; ++y, pixels += width) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t v = pixels[x];
            row[kPixelBytes * x] = static_cast<std::uint8_t>(v >> 16);
            row[kPixelBytes * x + 1] = static_cast<std::uint8_t>(v >> 8);
            row[kPixelBytes * x + 2] = static_cast<std::uint8_t>(v);
            row[kPixelBytes * x + 3] = static_cast<std::uint8_t>(v >> 24);
        }
        // libspng reads the choice anew for every row, and clears its row above before
        // the first one when the filter needs it, as ours is clear.
        err = spng_set_option(ctx.get(), SPNG_FILTER_CHOICE,
                              OnlyFilter(ChooseFilter(row, prev, rowBytes)));
        if (err == 0) {
            err = spng_encode_row(ctx.get(), row, rowBytes);
            // The last row ends the image (and, finalizing, writes IEND).
            if (err == SPNG_EOI && y + 1 == picture.height) {
                err = 0;
            } else if (err == 0 && y + 1 == picture.height) {
                err = SPNG_EINTERNAL;
            }
        }
        std::swap(row, prev);
    }
    if (err != 0) {
        return Fault(PngError::EncodeFailed, Why("encode", err));
    }
    return out;
}

std::optional<RgbaImage> SpngDecoder::DecodePng(ByteView png) {
    auto result = DecodePngImage(png, limits_);
    if (!result) {
        return std::nullopt;
    }
    return std::move(result).value();
}

} // namespace carvel
