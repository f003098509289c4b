// The PNG codec: streams built here byte by byte (so the decoder is checked against
// pixels known in advance), round trips through the encoder, the size limits, and
// damaged streams.
#include "carvel/images/png_codec.h"

#include <array>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <spng.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace carvel {
namespace {

// --- A PNG writer of our own: stored deflate blocks, no filtering -----------------

std::uint32_t Crc32(const Bytes& data, std::size_t from, std::size_t to) {
    // A bit-by-bit CRC over the bytes [from, to), started at all ones and inverted at the end as
    // PNG requires. Chunk writes its checksums with it and the encoder test checks the header with
    // it, so neither relies on the codec being tested.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < to; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            // The subtraction turns the low bit into a mask: 1 gives 0xFFFFFFFF and applies the
            // polynomial, 0 gives 0 and leaves the plain shift.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void PutBe32(Bytes& b, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

void Chunk(Bytes& png, const char* type, const Bytes& data) {
    PutBe32(png, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the CRC covers the type and the data but not the
    // length.
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBe32(png, Crc32(png, start, png.size()));
}

// Scanlines (each with its filter byte 0) in one zlib stream of stored blocks.
Bytes Zlib(const Bytes& raw) {
    // The zlib header names deflate with a 32 KiB window. Read as one number it must be a multiple
    // of 31: 0x7801 = 30721 = 31 * 991.
    Bytes z = {0x78, 0x01};
    std::size_t at = 0;
    // The loop runs at least once, so empty input still gets a final block and the stream stays
    // valid.
    do {
        // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465. The
        // leading byte is 1 on the last block and 0 before it.
        const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        // The length is repeated with its bits inverted; an inflater rejects a block where the two
        // disagree.
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 over the uncompressed bytes, stored big-endian at the end of the stream. A single
    // byte of 7 gives a = 8 and b = 8, so 0x00080008.
    std::uint32_t a = 1, b = 0;
    for (auto v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    PutBe32(z, b << 16 | a);
    return z;
}

// Describes a stream for BuildPng. Nothing checks that the parts agree, so a test can ask for a
// broken one. The decoding cases fill it by position, which makes the order of the members matter.
struct PngSpec {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint8_t depth = 8;
    std::uint8_t colourType = 6;
    Bytes rows; // scanlines without filter bytes, rowBytes each
    Bytes plte;
    Bytes trns;
    std::vector<std::pair<std::string, Bytes>> extra; // ancillary chunks before IDAT
};

Bytes BuildPng(const PngSpec& s) {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    PutBe32(ihdr, s.width);
    PutBe32(ihdr, s.height);
    ihdr.insert(ihdr.end(), {s.depth, s.colourType, 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    for (const auto& [type, data] : s.extra) {
        Chunk(png, type.c_str(), data);
    }
    // PNG wants the palette before tRNS and both before the image data; an empty member writes no
    // chunk.
    if (!s.plte.empty()) {
        Chunk(png, "PLTE", s.plte);
    }
    if (!s.trns.empty()) {
        Chunk(png, "tRNS", s.trns);
    }
    // Fewer row bytes than the header needs: one scanline of what there is (the
    // decoder must refuse such a stream from its header alone).
    const bool complete = s.height != 0 && s.rows.size() >= s.height;
    // At least one byte per row counts as complete: 8 bytes at height 1 make one row of 8. A
    // height of 0x7FFFFFFF over a single byte falls back to one line, so a huge header needs no
    // huge buffer.
    const std::size_t lines = complete ? s.height : 1;
    const std::size_t rowBytes = complete ? s.rows.size() / s.height : s.rows.size();
    Bytes raw;
    for (std::size_t y = 0; y < lines; ++y) {
        // Filter type 0 leaves the row as it is, so the decoder meets the samples of the spec
        // unchanged.
        raw.push_back(0);
        raw.insert(raw.end(), s.rows.begin() + static_cast<std::ptrdiff_t>(y * rowBytes),
                   s.rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * rowBytes));
    }
    Chunk(png, "IDAT", Zlib(raw));
    Chunk(png, "IEND", {});
    return png;
}

std::uint32_t BeAt(const Bytes& b, std::size_t at) {
    // Reads without a bounds check; the callers make sure that the four bytes lie within the
    // stream.
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
           std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

RgbaImage Gradient(int w, int h) {
    RgbaImage p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto ux = static_cast<std::uint32_t>(x);
            const auto uy = static_cast<std::uint32_t>(y);
            // Alpha wraps at 256, so some coloured pixels are fully transparent: in a 37 x 19
            // picture (34, 6) gives 238 + 18 = 256, alpha 0, over a red of 234. A codec that drops
            // such colours fails the round trip.
            const std::uint32_t a = (ux * 7 + uy * 3) % 256;
            p.pixels.push_back(a << 24 | (ux * 255 / std::uint32_t(w)) << 16 |
                               (uy * 255 / std::uint32_t(h)) << 8 | ((ux ^ uy) & 0xFF));
        }
    }
    return p;
}

// --- Decoding ------------------------------------------------------------------------

TEST(PngDecode, EachColourTypeGivesStraightRgba) {
    // Expected values are 0xAARRGGBB and not premultiplied: 250, 251, 252 with alpha 0 keeps its
    // colour. In the palette case 0b00011011 holds the 2-bit indexes 0, 1, 2, 3, and the two tRNS
    // bytes cover entries 0 and 1, so the other two are opaque.
    const struct {
        const char* what;
        PngSpec spec;
        std::vector<std::uint32_t> argb;
    } cases[] = {
        {"RGBA",
         {2, 1, 8, 6, {1, 2, 3, 4, 250, 251, 252, 0}, {}, {}, {}},
         {0x04010203, 0x00FAFBFC}},
        {"RGB", {2, 1, 8, 2, {10, 20, 30, 40, 50, 60}, {}, {}, {}}, {0xFF0A141E, 0xFF28323C}},
        {"grey", {3, 1, 8, 0, {0, 128, 255}, {}, {}, {}}, {0xFF000000, 0xFF808080, 0xFFFFFFFF}},
        {"grey and alpha", {1, 1, 8, 4, {77, 99}, {}, {}, {}}, {0x634D4D4D}},
        {"palette with transparency",
         {4, 1, 2, 3, {0b00011011}, {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9}, {0, 128}, {}},
         {0x00FF0000, 0x8000FF00, 0xFF0000FF, 0xFF090909}},
        {"two rows, top first", {1, 2, 8, 0, {1, 2}, {}, {}, {}}, {0xFF010101, 0xFF020202}},
    };
    for (const auto& c : cases) {
        const auto decoded = DecodePngImage(BuildPng(c.spec));
        ASSERT_TRUE(decoded.ok()) << c.what << ": " << decoded.error().detail;
        EXPECT_EQ(decoded.value().width, static_cast<int>(c.spec.width)) << c.what;
        EXPECT_EQ(decoded.value().height, static_cast<int>(c.spec.height)) << c.what;
        EXPECT_EQ(decoded.value().pixels, c.argb) << c.what;
    }
}

TEST(PngDecode, PicturesBeyondTheLimitsAreRefused) {
    const auto stream = [](std::uint32_t w, std::uint32_t h) {
        PngSpec s;
        s.width = w;
        s.height = h;
        s.colourType = 0;
        s.rows.assign(std::size_t{w} * h, 7);
        return BuildPng(s);
    };
    // The default limits are inclusive: 4096 on a side passes and 4097 does not, even where the
    // other side is 1 and the pixels are few.
    EXPECT_TRUE(DecodePngImage(stream(4096, 1)).ok());
    EXPECT_TRUE(DecodePngImage(stream(1, 4096)).ok());
    for (const auto& [w, h] : {std::pair{4097u, 1u}, std::pair{1u, 4097u}}) {
        const auto r = DecodePngImage(stream(w, h));
        ASSERT_FALSE(r.ok()) << w << " x " << h;
        EXPECT_EQ(r.error().code, PngError::TooLarge) << r.error().detail;
    }
    // A header that claims the largest PNG there is, over a few bytes of data.
    PngSpec huge;
    huge.width = 0x7FFFFFFF;
    huge.height = 0x7FFFFFFF;
    // With one byte for 2^31 - 1 rows BuildPng writes a single short line. The error must be
    // TooLarge and not Damaged, so the size has to be judged before the data.
    huge.rows = {0};
    const auto r = DecodePngImage(BuildPng(huge));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, PngError::TooLarge) << r.error().detail;

    const PngLimits small{.maxWidth = 8, .maxHeight = 8};
    EXPECT_TRUE(DecodePngImage(stream(8, 8), small).ok());
    EXPECT_EQ(DecodePngImage(stream(9, 1), small).error().code, PngError::TooLarge);
}

TEST(PngDecode, ChunksBeyondTheirLimitsAreRefused) {
    // A compressed text chunk of 8 KiB that inflates to 8 MiB: beyond the default
    // 4 MiB a chunk may take in memory.
    const Bytes text(std::size_t{8} << 20, 'x');
    // compressBound gives the worst case, so compress2 has room enough; it then puts the real
    // length in packedSize, to which the buffer is cut.
    Bytes packed(compressBound(static_cast<uLong>(text.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    ASSERT_EQ(
        compress2(packed.data(), &packedSize, text.data(), static_cast<uLong>(text.size()), 9),
        Z_OK);
    packed.resize(packedSize);
    // Keyword, its NUL, the compression method, then the stream (built in one buffer: g++ 12
    // at -O2 misreads an insert into a nine-byte vector as out of bounds).
    static constexpr std::array<std::uint8_t, 9> kKeyword = {'C', 'o', 'm', 'm', 'e',
                                                             'n', 't', 0,   0};
    Bytes ztxt(kKeyword.size() + packed.size());
    std::copy(kKeyword.begin(), kKeyword.end(), ztxt.begin());
    std::copy(packed.begin(), packed.end(), ztxt.begin() + kKeyword.size());
    PngSpec s;
    s.colourType = 0;
    s.rows = {42};
    s.extra = {{"zTXt", ztxt}};
    const Bytes bomb = BuildPng(s);
    // Confirms that the stream itself is small, so the refusal below is due to the inflated size.
    EXPECT_LT(bomb.size(), std::size_t{16} << 10);
    const auto refused = DecodePngImage(bomb);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, PngError::TooLarge) << refused.error().detail;
    // Both limits now lie above the 8 MiB of text. That the same stream decodes shows that the
    // limits caused the refusal, not a malformed chunk.
    const PngLimits roomy{.maxChunkBytes = std::size_t{16} << 20,
                          .maxCacheBytes = std::size_t{32} << 20};
    EXPECT_TRUE(DecodePngImage(bomb, roomy).ok());

    // Many chunks each within the limit, together beyond the cache.
    s.extra.assign(8, {"tEXt", Bytes(900, 'x')});
    for (auto& chunk : s.extra) {
        // A tEXt chunk is a keyword, a NUL and the text. The NUL at index 7 ends a keyword of
        // seven letters; without it the chunk would be malformed and the test would no longer be
        // about limits.
        chunk.second[7] = 0;
    }
    const Bytes many = BuildPng(s);
    ASSERT_TRUE(DecodePngImage(many).ok());
    // A chunk of 900 bytes is below 1024, but eight of them hold 7200 bytes, more than the 4096 of
    // the cache.
    const PngLimits cache{.maxChunkBytes = 1024, .maxCacheBytes = 4096};
    const auto full = DecodePngImage(many, cache);
    ASSERT_FALSE(full.ok());
    EXPECT_EQ(full.error().code, PngError::TooLarge) << full.error().detail;
}

TEST(PngDecode, DamagedAndForeignStreamsAreRefused) {
    PngSpec s;
    s.width = 3;
    s.height = 2;
    s.colourType = 2;
    s.rows.assign(18, 0x55);
    const Bytes good = BuildPng(s);
    ASSERT_TRUE(DecodePngImage(good).ok());

    EXPECT_EQ(DecodePngImage({}).error().code, PngError::NotPng);
    Bytes bmp = good;
    bmp[1] = 'B';
    EXPECT_EQ(DecodePngImage(bmp).error().code, PngError::NotPng);
    // Once the signature is intact, the expected error changes from NotPng to Damaged. The first
    // cut keeps the width but loses the height; the second ends just before the zlib checksum.
    const struct {
        const char* what;
        Bytes stream;
    } damaged[] = {
        {"cut in the header", Bytes(good.begin(), good.begin() + 20)},
        {"cut in the image data", Bytes(good.begin(), good.end() - 20)},
        {"header CRC",
         [&] {
             Bytes b = good;
             // The header checksum starts at byte 29, after 8 bytes of signature, 4 of length, 4
             // of type and 13 of data.
             b[29] ^= 1;
             return b;
         }()},
        {"image data CRC",
         [&] {
             Bytes b = good;
             // Counted from the end, IEND takes 12 bytes, the CRC of IDAT 4 and the Adler-32
             // another 4, so this flips a bit in the Adler-32. The chunk data then no longer
             // matches its CRC.
             b[good.size() - 20] ^= 0x40;
             return b;
         }()},
    };
    for (const auto& d : damaged) {
        const auto r = DecodePngImage(d.stream);
        ASSERT_FALSE(r.ok()) << d.what;
        EXPECT_EQ(r.error().code, PngError::Damaged) << d.what << ": " << r.error().detail;
    }
}

TEST(PngDecode, ServesAsThePngDecoderOfTheFormats) {
    PngSpec s;
    s.width = 2;
    s.rows = {1, 2, 3, 4, 5, 6, 7, 8};
    SpngDecoder decoder;
    // The calls go through the interface, which returns an optional: a caller learns that decoding
    // failed, but not why.
    IPngDecoder& png = decoder;
    const auto picture = png.DecodePng(BuildPng(s));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->pixels, (std::vector<std::uint32_t>{0x04010203, 0x08050607}));
    EXPECT_FALSE(png.DecodePng(Bytes{1, 2, 3}).has_value());
    SpngDecoder tight(PngLimits{.maxWidth = 1, .maxHeight = 1});
    EXPECT_FALSE(tight.DecodePng(BuildPng(s)).has_value());
}

// --- Encoding ------------------------------------------------------------------------

TEST(PngEncode, WritesAnRgbaStreamThatDecodesToTheSamePixels) {
    const RgbaImage picture = Gradient(37, 19);
    const auto encoded = EncodePngImage(picture);
    ASSERT_TRUE(encoded.ok()) << encoded.error().detail;
    const Bytes& png = encoded.value();
    // The signature and the IHDR chunk take 8 + 25 = 33 bytes, so the fixed offsets read below
    // stay within the stream.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8),
              (Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
    EXPECT_EQ(BeAt(png, 8), 13u); // IHDR length
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(BeAt(png, 16), 37u);
    EXPECT_EQ(BeAt(png, 20), 19u);
    EXPECT_EQ(png[24], 8); // bits per sample
    EXPECT_EQ(png[25], 6); // RGBA
    EXPECT_EQ(png[28], 0); // not interlaced
    EXPECT_EQ(BeAt(png, 29), Crc32(png, 12, 29));
    const auto back = DecodePngImage(png);
    ASSERT_TRUE(back.ok()) << back.error().detail;
    EXPECT_EQ(back.value().width, 37);
    EXPECT_EQ(back.value().height, 19);
    EXPECT_EQ(back.value().pixels, picture.pixels);
}

TEST(PngEncode, CompressesWellBelowStoredDeflate) {
    // An icon-like picture: a disc on a transparent ground.
    RgbaImage picture;
    picture.width = picture.height = 256;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const int dx = x - 128, dy = y - 128;
            // Inside a radius of 100 the blue rises by one every 8 rows, to at most 0xA0 + 31, so
            // it does not carry into green.
            picture.pixels.push_back(dx * dx + dy * dy < 100 * 100
                                         ? 0xFF2060A0u + static_cast<std::uint32_t>(y / 8)
                                         : 0u);
        }
    }
    const auto encoded = EncodePngImage(picture);
    ASSERT_TRUE(encoded.ok());
    PngSpec stored;
    stored.width = stored.height = 256;
    for (auto v : picture.pixels) {
        stored.rows.insert(stored.rows.end(),
                           {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                            static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 24)});
    }
    const Bytes storedPng = BuildPng(stored);
    // The stored stream must itself hold the right pixels, or comparing sizes with it would mean
    // nothing.
    ASSERT_EQ(DecodePngImage(storedPng).value().pixels, picture.pixels);
    // The stored stream holds 256 rows of 1 + 1024 bytes, 262400 in all, so the encoder has to
    // stay below about 13 KB.
    EXPECT_LT(encoded.value().size() * 20, storedPng.size())
        << encoded.value().size() << " bytes against " << storedPng.size() << " stored";
    EXPECT_EQ(DecodePngImage(encoded.value()).value().pixels, picture.pixels);
}

// The stream plain libspng writes for the picture with every filter allowed at the
// same level: what the encoder gave before it chose the filters itself.
Bytes ReferenceEncode(const RgbaImage& picture) {
    Bytes rgba;
    for (const std::uint32_t v : picture.pixels) {
        rgba.insert(rgba.end(),
                    {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                     static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 24)});
    }
    const std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER),
                                                             spng_ctx_free);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(picture.width);
    ihdr.height = static_cast<std::uint32_t>(picture.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    // Output to a buffer has to be chosen before encoding starts; the stream then stays in the
    // context until it is fetched below.
    EXPECT_EQ(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1), 0);
    // Uses the shared level constant, so a change of level moves both streams and the comparison
    // still turns on the filters.
    EXPECT_EQ(spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, kPngCompressionLevel), 0);
    EXPECT_EQ(spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_ALL), 0);
    EXPECT_EQ(spng_set_ihdr(ctx.get(), &ihdr), 0);
    EXPECT_EQ(
        spng_encode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE),
        0);
    std::size_t length = 0;
    int err = 0;
    // spng_get_png_buffer hands the memory to the caller, to be released with std::free. The bytes
    // are copied into the result before that happens.
    const std::unique_ptr<void, void (*)(void*)> buffer(
        spng_get_png_buffer(ctx.get(), &length, &err), std::free);
    EXPECT_EQ(err, 0);
    if (!buffer) {
        return {};
    }
    const auto* bytes = static_cast<const std::uint8_t*>(buffer.get());
    return Bytes(bytes, bytes + length);
}

// The filter byte of every row of an RGBA stream, read from its inflated IDAT data.
std::vector<int> RowFilters(const Bytes& png, int width, int height) {
    Bytes idat;
    // Chunks follow the 8-byte signature, and the smallest takes 12 bytes, so the condition keeps
    // the length and type reads within the stream. One zlib stream may be split over several IDAT
    // chunks, so their data is joined before inflating.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = BeAt(png, at);
        if (std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                        png.begin() + static_cast<std::ptrdiff_t>(at + 8)) == "IDAT") {
            idat.insert(idat.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                        png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        }
        at += 12 + std::size_t{length};
    }
    // One filter byte and 4 bytes per pixel: a width of 37 gives 149. This holds for 8-bit RGBA
    // without interlacing.
    const std::size_t stride = 1 + 4 * static_cast<std::size_t>(width);
    Bytes raw(stride * static_cast<std::size_t>(height));
    uLongf rawLength = static_cast<uLongf>(raw.size());
    EXPECT_EQ(uncompress(raw.data(), &rawLength, idat.data(), static_cast<uLong>(idat.size())),
              Z_OK);
    EXPECT_EQ(rawLength, raw.size());
    std::vector<int> filters;
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        filters.push_back(raw[y * stride]);
    }
    return filters;
}

RgbaImage Picture(int w, int h, const std::function<std::uint32_t(int, int)>& argb) {
    RgbaImage p;
    p.width = w;
    p.height = h;
    // The order of the calls, row by row from left to right, matters: Noise ignores the
    // coordinates and hands out its next value.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p.pixels.push_back(argb(x, y));
        }
    }
    return p;
}

// A fixed sequence of pseudo-random values (the same on every run and platform).
std::function<std::uint32_t(int, int)> Noise(std::uint32_t seed, std::uint32_t alphaMask) {
    // Copies of the returned function share this state, so a copy goes on with the sequence
    // instead of restarting it. The pointer also lets a lambda that is not mutable advance it.
    auto state = std::make_shared<std::uint32_t>(seed);
    return [state, alphaMask](int, int) {
        *state = *state * 1664525u + 1013904223u;
        // A mask of 0 gives opaque pixels. With 0xFF the alpha comes from bits 8 to 15 and so
        // equals the green byte.
        return (*state & 0x00FFFFFFu) | ((*state >> 8) & alphaMask) << 24 |
               (alphaMask == 0 ? 0xFF000000u : 0u);
    };
}

TEST(PngEncode, WritesTheSameBytesAsLibspngsOwnAdaptiveFiltering) {
    // The pictures aim at the places where a filter choice could differ: single rows and columns,
    // where neighbours are missing, noise, and ties, which must be broken just as libspng breaks
    // them.
    const struct {
        const char* what;
        RgbaImage picture;
    } cases[] = {
        {"one pixel", Picture(1, 1, [](int, int) { return 0x80C04020u; })},
        {"one column", Picture(1, 37,
                               [](int, int y) {
                                   return 0xFF000000u | 0x010305u * static_cast<std::uint32_t>(y);
                               })},
        {"one row", Picture(53, 1,
                            [](int x, int) {
                                return 0x40000000u | 0x070B0Du * static_cast<std::uint32_t>(x);
                            })},
        {"opaque gradient", Picture(48, 48,
                                    [](int x, int y) {
                                        return 0xFF000000u |
                                               static_cast<std::uint32_t>(x * 5) << 16 |
                                               static_cast<std::uint32_t>(y * 5) << 8 |
                                               static_cast<std::uint32_t>(x + y);
                                    })},
        {"gradient with alpha", Gradient(37, 19)},
        {"opaque noise", Picture(64, 64, Noise(1, 0))},
        {"noise with alpha", Picture(33, 47, Noise(7, 0xFF))},
        {"small noise on grey",
         Picture(40, 40,
                 [n = Noise(3, 0)](int x, int y) { return 0xFF808080u + (n(x, y) & 0x030303u); })},
        // Every filter costs nothing on every row: None stays.
        {"all clear", Picture(16, 16, [](int, int) { return 0u; })},
        // Rows each of one colour: Sub, Up, Average and Paeth tie on most rows.
        {"one colour per row", Picture(24, 24,
                                       [](int, int y) {
                                           return 0xFF000000u |
                                                  0x0A0B0Cu * static_cast<std::uint32_t>(y % 7);
                                       })},
        {"one colour", Picture(192, 192, [](int, int) { return 0xFFC08040u; })},
        {"vertical stripes",
         Picture(30, 20, [](int x, int) { return x % 2 != 0 ? 0xFFFFFFFFu : 0xFF000000u; })},
        {"checkerboard",
         Picture(31, 17,
                 [](int x, int y) { return (x + y) % 2 != 0 ? 0x80FF0000u : 0x800000FFu; })},
        // Each pixel half its left neighbour: Average wins the first row, whose row
        // above is zeros.
        {"halving", Picture(8, 6,
                            [](int x, int y) {
                                // The first row is 200, 100, 50, 25, 12, 6, 3, 1. Average predicts
                                // half the left neighbour, rounded down, so after the first pixel
                                // the differences are all 0.
                                const std::uint32_t v = (200u >> x) + static_cast<std::uint32_t>(y);
                                return v << 24 | v << 16 | v << 8 | v;
                            })},
        {"large icon", Picture(256, 256,
                               [n = Noise(11, 0)](int x, int y) {
                                   const int dx = x - 128, dy = y - 128;
                                   return dx * dx + dy * dy < 100 * 100 ? n(x, y) : 0u;
                               })},
    };
    std::set<int> used;
    for (const auto& c : cases) {
        const auto encoded = EncodePngImage(c.picture);
        ASSERT_TRUE(encoded.ok()) << c.what << ": " << encoded.error().detail;
        const Bytes reference = ReferenceEncode(c.picture);
        ASSERT_FALSE(reference.empty()) << c.what;
        // Compared inside EXPECT_TRUE so that a mismatch reports the two sizes instead of dumping
        // both streams.
        EXPECT_TRUE(encoded.value() == reference)
            << c.what << ": " << encoded.value().size() << " bytes against " << reference.size();
        const auto filters = RowFilters(reference, c.picture.width, c.picture.height);
        used.insert(filters.begin(), filters.end());
        if (std::string(c.what) == "halving") {
            EXPECT_EQ(filters.front(), 3) << "the first row is not Average-filtered";
        }
        const auto back = DecodePngImage(encoded.value());
        ASSERT_TRUE(back.ok()) << c.what << ": " << back.error().detail;
        EXPECT_EQ(back.value().pixels, c.picture.pixels) << c.what;
    }
    // The cases reach every filter, so that each one's choice is compared.
    EXPECT_EQ(used, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST(PngEncode, RefusesAPictureWhoseSizeAndPixelsDisagree) {
    RgbaImage picture = Gradient(4, 4);
    picture.pixels.pop_back();
    EXPECT_EQ(EncodePngImage(picture).error().code, PngError::BadPicture);
    EXPECT_EQ(EncodePngImage(RgbaImage{}).error().code, PngError::BadPicture);
    RgbaImage negative;
    negative.width = -1;
    negative.height = -1;
    // -1 times -1 is 1, which matches the single pixel, so a check of the product alone would let
    // this picture through.
    negative.pixels.resize(1);
    EXPECT_EQ(EncodePngImage(negative).error().code, PngError::BadPicture);
}

} // namespace
} // namespace carvel
