#include "carvel/formats/png_codec.h"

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

struct BufferDeleter {
    void operator()(void* p) const { std::free(p); }
};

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

StreamResult EncodePngImage(const RgbaImage& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() !=
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
        return Fault(PngError::BadPicture, std::to_string(picture.width) + " x " +
                                               std::to_string(picture.height) + " with " +
                                               std::to_string(picture.pixels.size()) + " pixels");
    }
    Bytes rgba;
    try {
        rgba.resize(picture.pixels.size() * 4);
    } catch (const std::bad_alloc&) {
        return Fault(PngError::EncodeFailed, "no memory for the rows");
    }
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint32_t v = picture.pixels[i];
        rgba[4 * i] = static_cast<std::uint8_t>(v >> 16);
        rgba[4 * i + 1] = static_cast<std::uint8_t>(v >> 8);
        rgba[4 * i + 2] = static_cast<std::uint8_t>(v);
        rgba[4 * i + 3] = static_cast<std::uint8_t>(v >> 24);
    }

    Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) {
        return Fault(PngError::EncodeFailed, "no memory for an encoder");
    }
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(picture.width);
    ihdr.height = static_cast<std::uint32_t>(picture.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    int err = spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    if (err == 0) {
        err = spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, kBestCompression);
    }
    if (err == 0) {
        err = spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_ALL);
    }
    if (err == 0) {
        err = spng_set_ihdr(ctx.get(), &ihdr);
    }
    if (err == 0) {
        err = spng_encode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_PNG,
                                SPNG_ENCODE_FINALIZE);
    }
    if (err != 0) {
        return Fault(PngError::EncodeFailed, Why("encode", err));
    }
    std::size_t length = 0;
    std::unique_ptr<void, BufferDeleter> buffer(spng_get_png_buffer(ctx.get(), &length, &err));
    if (!buffer || err != 0) {
        return Fault(PngError::EncodeFailed, Why("output", err));
    }
    const auto* bytes = static_cast<const std::uint8_t*>(buffer.get());
    return Bytes(bytes, bytes + length);
}

std::optional<RgbaImage> SpngDecoder::DecodePng(ByteView png) {
    auto result = DecodePngImage(png, limits_);
    if (!result) {
        return std::nullopt;
    }
    return std::move(result).value();
}

} // namespace carvel
