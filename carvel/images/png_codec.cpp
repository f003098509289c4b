#include "carvel/images/png_codec.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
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

// At level 0 libspng turns filtering off, which the per-row filter choice cannot follow.
static_assert(kPngCompressionLevel != 0);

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
// In 16-bit values, which the vectoriser keeps to twice as many lanes as int; the same
// ties as libspng's paeth() (a before b before c).
struct PredictPaeth {
    static std::int16_t Of(std::int16_t a, std::int16_t b, std::int16_t c) {
        const auto pa = std::max<std::int16_t>(static_cast<std::int16_t>(b - c),
                                               static_cast<std::int16_t>(c - b));
        const auto pb = std::max<std::int16_t>(static_cast<std::int16_t>(a - c),
                                               static_cast<std::int16_t>(c - a));
        const auto p = static_cast<std::int16_t>(a + b - 2 * c);
        const auto pc = std::max<std::int16_t>(p, static_cast<std::int16_t>(-p));
        const std::int16_t bOrC = pb <= pc ? b : c;
        // Both tests taken (no short cut), so that the choice stays a vector select.
        const bool aWins = (pa <= pb) & (pa <= pc);
        return aWins ? a : bOrC;
    }
};

// The row's cost under one filter: the sum of 128 - |x - 128| over its filtered bytes x,
// which is min(x, 256 - x). `row` and `prev` have kPixelBytes zero bytes before them.
template <typename Predict>
std::uint32_t FilterCost(const std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
    // The neighbours one pixel to the left, the zeros before the rows included.
    const std::uint8_t* left = row - kPixelBytes;
    const std::uint8_t* aboveLeft = prev - kPixelBytes;
    const auto cost = [&](std::size_t i) -> std::uint32_t {
        const auto x =
            static_cast<std::uint8_t>(row[i] - Predict::Of(left[i], prev[i], aboveLeft[i]));
        return std::min(x, static_cast<std::uint8_t>(-x));
    };
    // Blocks of a fixed length, which GCC vectorises even at -O2 (where it will not
    // vectorise a loop that needs a remainder loop after it).
    constexpr std::size_t kBlock = 64;
    std::uint32_t sum = 0;
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        std::uint32_t block = 0;
        for (std::size_t k = i; k < i + kBlock; ++k) {
            block += cost(k);
        }
        sum += block;
    }
    for (; i < n; ++i) {
        sum += cost(i);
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

// The stream as libspng hands it over, gathered for the next piece.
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

// Rows are encoded until a piece has this much of the stream (or the stream ends), so
// that a large stream is written in few calls and never held whole.
constexpr std::size_t kPieceBytes = std::size_t{64} << 10;

} // namespace

struct PngEncoder::State {
    explicit State(const RgbaImage& p) : picture(p) {}

    const RgbaImage& picture;
    Context ctx;
    // This row and the one above, each behind kPixelBytes zeros; the row above starts
    // as zeros.
    Bytes rows;
    std::uint8_t* row = nullptr;
    std::uint8_t* prev = nullptr;
    std::size_t rowBytes = 0;
    int y = 0;
    bool finished = false;
    Bytes pending;
    bool handedOver = false;
    std::optional<Failure<PngError>> failure;

    void Start();
    int EncodeRow();
};

void PngEncoder::State::Start() {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() !=
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
        failure = Fault(PngError::BadPicture,
                        std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                            " with " + std::to_string(picture.pixels.size()) + " pixels");
        return;
    }
    rowBytes = static_cast<std::size_t>(picture.width) * kPixelBytes;
    try {
        rows.assign(2 * (kPixelBytes + rowBytes), 0);
    } catch (const std::bad_alloc&) {
        failure = Fault(PngError::EncodeFailed, "no memory for the rows");
        return;
    }
    row = rows.data() + kPixelBytes;
    prev = row + rowBytes + kPixelBytes;
    ctx.reset(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) {
        failure = Fault(PngError::EncodeFailed, "no memory for an encoder");
        return;
    }
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(picture.width);
    ihdr.height = static_cast<std::uint32_t>(picture.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    int err = spng_set_png_stream(ctx.get(), AppendOutput, &pending);
    if (err == 0) {
        err = spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, kPngCompressionLevel);
    }
    if (err == 0) {
        // Every filter allowed when the encoding starts: libspng then keeps filtering
        // on (and its zlib strategy for filtered rows) and sets aside the filtered row.
        // It would turn filtering off for palette images, depths below 8 and level 0,
        // and then have no room for a filtered row: none of them is written here.
        err = spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_ALL);
    }
    if (err == 0) {
        err = spng_set_ihdr(ctx.get(), &ihdr);
    }
    if (err == 0) {
        // The signature and the header go to the first piece.
        err = spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                                SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    }
    if (err != 0) {
        failure = Fault(PngError::EncodeFailed, Why("encode", err));
    }
}

int PngEncoder::State::EncodeRow() {
    const std::uint32_t* pixels =
        picture.pixels.data() +
        static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
    // Through locals: a byte store could otherwise change the members for all the
    // compiler knows, and the loop would not be vectorised.
    std::uint8_t* const out = row;
    const std::size_t width = rowBytes / kPixelBytes;
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint32_t v = pixels[x];
        out[kPixelBytes * x] = static_cast<std::uint8_t>(v >> 16);
        out[kPixelBytes * x + 1] = static_cast<std::uint8_t>(v >> 8);
        out[kPixelBytes * x + 2] = static_cast<std::uint8_t>(v);
        out[kPixelBytes * x + 3] = static_cast<std::uint8_t>(v >> 24);
    }
    // libspng reads the choice anew for every row, and clears its row above before the
    // first one when the filter needs it, as ours is clear.
    int err = spng_set_option(ctx.get(), SPNG_FILTER_CHOICE,
                              OnlyFilter(ChooseFilter(row, prev, rowBytes)));
    if (err == 0) {
        err = spng_encode_row(ctx.get(), row, rowBytes);
    }
    std::swap(row, prev);
    ++y;
    // The last row ends the image (and, finalizing, writes IEND); no other row may.
    if (y == picture.height) {
        if (err == SPNG_EOI) {
            finished = true;
            return 0;
        }
        return err == 0 ? SPNG_EINTERNAL : err;
    }
    return err;
}

PngEncoder::PngEncoder(const RgbaImage& picture) : state_(std::make_unique<State>(picture)) {
    state_->Start();
}

PngEncoder::~PngEncoder() = default;

const std::optional<Failure<PngError>>& PngEncoder::failure() const {
    return state_->failure;
}

bool PngEncoder::Next(std::span<const std::uint8_t>& piece) {
    State& s = *state_;
    if (s.failure) {
        return false;
    }
    // The first piece begins with what Start wrote.
    if (s.handedOver) {
        s.pending.clear();
    }
    s.handedOver = true;
    while (!s.finished && s.pending.size() < kPieceBytes) {
        if (const int err = s.EncodeRow(); err != 0) {
            s.failure = Fault(PngError::EncodeFailed, Why("encode", err));
            return false;
        }
    }
    piece = s.pending;
    return true;
}

StreamResult EncodePngImage(const RgbaImage& picture) {
    PngEncoder encoder(picture);
    Bytes out;
    std::span<const std::uint8_t> piece;
    while (encoder.Next(piece) && !piece.empty()) {
        try {
            out.insert(out.end(), piece.begin(), piece.end());
        } catch (const std::bad_alloc&) {
            return Fault(PngError::EncodeFailed, "no memory for the stream");
        }
    }
    if (encoder.failure()) {
        return *encoder.failure();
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
