#include "carvel/images/icon_render.h"

#include "carvel/images/dib.h"
#include "carvel/images/dib_constants.h"
#include "carvel/images/ico_constants.h"
#include "carvel/io/byte_source.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <vector>

namespace carvel {

std::optional<std::size_t> ChooseBestImage(std::span<const ImageShape> candidates, int standardSize,
                                           int displayBits) {
    std::optional<std::size_t> best;
    const auto distance = [&](const ImageShape& s) {
        return std::llabs(static_cast<long long>(s.width) - standardSize) +
               std::llabs(static_cast<long long>(s.height) - standardSize);
    };
    const auto fits = [&](const ImageShape& s) {
        return static_cast<long long>(s.bits) <= displayBits;
    };
    // Whether a is a better choice than b.
    const auto better = [&](const ImageShape& a, const ImageShape& b) {
        if (distance(a) != distance(b)) {
            return distance(a) < distance(b);
        }
        if (fits(a) != fits(b)) {
            return fits(a);
        }
        if (a.bits != b.bits) {
            // The deepest colour the display shows; above it, the least deep.
            return fits(a) ? a.bits > b.bits : a.bits < b.bits;
        }
        // Equally far, equally deep: shrinking a larger image looks better than
        // enlarging a smaller one.
        return std::uint64_t{a.width} * a.height > std::uint64_t{b.width} * b.height;
    };
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!best || better(candidates[i], candidates[*best])) {
            best = i;
        }
    }
    return best;
}

namespace {

constexpr std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

std::optional<RgbaImage> RenderPng(const IconImage& image, IPngDecoder* png) {
    if (png == nullptr) {
        return std::nullopt;
    }
    auto picture = png->DecodePng(image.block);
    if (!picture || picture->width <= 0 || picture->height <= 0 ||
        picture->width > dibfmt::kMaxDimension || picture->height > dibfmt::kMaxDimension ||
        picture->pixels.size() !=
            static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height)) {
        return std::nullopt;
    }
    return picture;
}

std::optional<RgbaImage> RenderDib(ByteView block) {
    const auto layout = MeasureIconBlock(block);
    if (!layout || layout->header.compression != dibfmt::kCompressionRgb) {
        return std::nullopt;
    }
    const DibHeader& h = layout->header;
    const std::size_t w = layout->width;
    const std::size_t rows = layout->height;
    const std::size_t rowBytes = DibRowBytes(h);
    const std::size_t maskRowBytes = MaskRowBytes(layout->width);
    const std::size_t colours = DibTableEntries(h); // at most 256 for a measured block
    const std::uint8_t* table = block.data() + h.size;

    RgbaImage out;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(rows);
    out.pixels.assign(w * rows, 0);

    bool anyAlpha = false;
    for (std::size_t y = 0; y < rows; ++y) {
        const std::uint8_t* row = block.data() + layout->colourRows + (rows - 1 - y) * rowBytes;
        for (std::size_t x = 0; x < w; ++x) {
            std::uint32_t rgb = 0;
            std::uint32_t alpha = 0;
            std::uint32_t index = 0;
            switch (h.bitCount) {
            case 1:
                index = (row[x / 8] >> (7 - x % 8)) & 1u;
                break;
            case 4:
                index = (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xFu;
                break;
            case 8:
                index = row[x];
                break;
            case 16: {
                const unsigned v = row[2 * x] | (unsigned{row[2 * x + 1]} << 8);
                const auto expand = [](unsigned c) { return dibfmt::ScaleChannel(c, 5); };
                rgb = Argb(0, expand((v >> 10) & 31), expand((v >> 5) & 31), expand(v & 31));
                break;
            }
            case 24:
                rgb = Argb(0, row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            case 32:
                rgb = Argb(0, row[4 * x + 2], row[4 * x + 1], row[4 * x]);
                alpha = row[4 * x + 3];
                anyAlpha = anyAlpha || alpha != 0;
                break;
            default:
                break;
            }
            if (h.bitCount <= 8) {
                // An index past the colour table shows black.
                rgb = index < colours
                          ? Argb(0, table[4 * index + 2], table[4 * index + 1], table[4 * index])
                          : 0;
            }
            out.pixels[y * w + x] = (alpha << 24) | rgb;
        }
    }
    if (h.bitCount == 32 && anyAlpha) {
        return out; // the alpha channel decides; the mask is ignored
    }
    // No alpha anywhere: opaque where the AND mask is clear, transparent where set.
    for (std::size_t y = 0; y < rows; ++y) {
        const std::uint8_t* mask = block.data() + layout->maskRows + (rows - 1 - y) * maskRowBytes;
        for (std::size_t x = 0; x < w; ++x) {
            const bool transparent = ((mask[x / 8] >> (7 - x % 8)) & 1u) != 0;
            std::uint32_t& p = out.pixels[y * w + x];
            p = (p & 0x00FFFFFFu) | (transparent ? 0u : 0xFF000000u);
        }
    }
    return out;
}

} // namespace

std::optional<RgbaImage> MakeIconHandle(const IconImage& image, IPngDecoder* png) {
    if (image.block.empty()) {
        return std::nullopt;
    }
    if (IsPngStream(image.block)) {
        return RenderPng(image, png);
    }
    return RenderDib(image.block);
}

namespace {

// Candidates in the order best-fit would choose them again and again after each one
// that cannot be shown: one sort instead of a new choice per failed candidate.
std::vector<std::size_t> BestFitOrder(std::span<const ImageShape> shapes) {
    std::vector<std::size_t> order;
    order.reserve(shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        order.push_back(i);
    }
    // ChooseBestImage over two candidates says which one comes first; it prefers the
    // earlier of two that are equally good, as the stable sort keeps them.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const std::array<ImageShape, 2> pair = {shapes[b], shapes[a]};
        return ChooseBestImage(pair) == std::size_t{1};
    });
    return order;
}

// Whether a block with this head can be shown at all: a compressed DIB or a PNG
// without decoder cannot, whatever its pixels.
bool MayBeShown(ByteView head, IPngDecoder* png) {
    if (IsPngStream(head)) {
        return png != nullptr;
    }
    const auto header = ParseDibHeader(head);
    return header && header->compression == dibfmt::kCompressionRgb;
}

// What the system's first-icon extraction does with an icon file: take what the
// file holds, skip what is broken, pick the best fit and show it. It does not stop
// where the reader would. Only the directory and the images' headers are read until
// an image is chosen, and of a DIB only the bytes it is drawn from.
std::optional<RgbaImage> ExtractFrom(ByteSource& file, IPngDecoder* png) {
    using namespace icofmt;
    std::array<std::uint8_t, kHeaderSize> header{};
    if (!file.ReadAt(0, header) || FieldU16<0>(header) != kReserved ||
        FieldU16<2>(header) != kTypeIcon) {
        return std::nullopt;
    }
    const std::uint64_t size = file.Size();
    const std::uint64_t present = (size - kHeaderSize) / kEntrySize;
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(FieldU16<4>(header), present));
    Bytes directory(count * kEntrySize);
    if (!file.ReadAt(kHeaderSize, directory)) {
        return std::nullopt;
    }
    struct Candidate {
        std::uint32_t offset;
        std::size_t bytes; // what is read to draw it
    };
    std::vector<Candidate> candidates;
    std::vector<ImageShape> shapes;
    // As in the reader: together the images claim no more than the budget of the file.
    const std::uint64_t budget = BlockBudget(size);
    std::uint64_t claimed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto entry = RecordAt<kEntrySize>(directory, i * kEntrySize);
        if (!entry) {
            break;
        }
        const std::uint32_t bytes = FieldU32<kEntryBytesInRes>(*entry);
        const std::uint32_t offset = FieldU32<kEntryImageOffset>(*entry);
        if (std::uint64_t{offset} + bytes > size || bytes > budget - claimed) {
            continue;
        }
        claimed += bytes;
        std::array<std::uint8_t, kIconImageHeadSize> head{};
        const auto headBytes = std::min<std::size_t>(bytes, head.size());
        const auto headView = std::span(head).first(headBytes);
        if (!file.ReadAt(offset, headView)) {
            continue;
        }
        const auto shape = MeasureIconImage(headView, bytes);
        if (!shape || !MayBeShown(headView, png)) {
            continue;
        }
        // A DIB is drawn from its header, table, rows and mask; bytes past them are
        // never looked at.
        std::size_t needed = bytes;
        if (!shape->png) {
            needed = static_cast<std::size_t>(MeasureIconBlock(headView, bytes)->end);
        }
        candidates.push_back(Candidate{offset, needed});
        shapes.push_back(ImageShape{shape->width, shape->height, shape->colourBits});
    }
    for (const std::size_t i : BestFitOrder(shapes)) {
        IconImage image;
        image.block.resize(candidates[i].bytes);
        if (!file.ReadAt(candidates[i].offset, image.block) || !LinkIconImage(image)) {
            continue;
        }
        if (auto picture = MakeIconHandle(image, png)) {
            return picture;
        }
        // Not showable after all (a PNG the decoder refuses): the next best.
    }
    return std::nullopt;
}

} // namespace

namespace {

std::optional<RgbaImage> AtStandardSize(std::optional<RgbaImage> picture) {
    if (!picture) {
        return picture;
    }
    return StretchPicture(*picture, kStandardIconSize, kStandardIconSize);
}

} // namespace

std::optional<RgbaImage> ExtractFirstIcon(const std::string& path, IPngDecoder* png) {
    auto file = OpenFileSource(path, FileMapping::None);
    if (!file) {
        return std::nullopt;
    }
    return AtStandardSize(ExtractFrom(*file, png));
}

std::optional<RgbaImage> FirstIconOf(const IconSet& set, IPngDecoder* png) {
    std::vector<ImageShape> shapes;
    shapes.reserve(set.images.size());
    for (const IconImage& image : set.images) {
        shapes.push_back(ImageShape{image.width, image.height, image.colourBits});
    }
    for (const std::size_t i : BestFitOrder(shapes)) {
        if (auto picture = MakeIconHandle(set.images[i], png)) {
            return AtStandardSize(std::move(picture));
        }
    }
    return std::nullopt;
}

std::optional<RgbaImage> ExtractFirstIconFromBytes(ByteView file, IPngDecoder* png) {
    MemorySource source(file);
    return AtStandardSize(ExtractFrom(source, png));
}

RgbaImage StretchPicture(const RgbaImage& picture, int width, int height) {
    if ((picture.width == width && picture.height == height) || width <= 0 || height <= 0 ||
        picture.width <= 0 || picture.height <= 0) {
        return picture;
    }
    RgbaImage out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const double sx = static_cast<double>(picture.width) / width;
    const double sy = static_cast<double>(picture.height) / height;
    for (int y = 0; y < height; ++y) {
        const double top = y * sy;
        const double bottom = (y + 1) * sy;
        for (int x = 0; x < width; ++x) {
            const double left = x * sx;
            const double right = (x + 1) * sx;
            // Alpha-weighted sums of blue, green, red, then alpha and the area.
            double sum[5] = {0, 0, 0, 0, 0};
            for (int v = static_cast<int>(top); v < picture.height && v < bottom; ++v) {
                const double h = std::min<double>(v + 1, bottom) - std::max<double>(v, top);
                for (int u = static_cast<int>(left); u < picture.width && u < right; ++u) {
                    const double w = std::min<double>(u + 1, right) - std::max<double>(u, left);
                    const double area = w * h;
                    const std::uint32_t p = picture.At(u, v);
                    const double alpha = (p >> 24) / 255.0;
                    sum[0] += area * alpha * (p & 0xFF);
                    sum[1] += area * alpha * ((p >> 8) & 0xFF);
                    sum[2] += area * alpha * ((p >> 16) & 0xFF);
                    sum[3] += area * alpha;
                    sum[4] += area;
                }
            }
            std::uint32_t argb = 0;
            if (sum[3] > 0) {
                const auto channel = [&](double v) {
                    return static_cast<std::uint32_t>(std::clamp(v / sum[3] + 0.5, 0.0, 255.0));
                };
                const auto a =
                    static_cast<std::uint32_t>(std::clamp(sum[3] / sum[4] * 255 + 0.5, 0.0, 255.0));
                argb = a << 24 | channel(sum[2]) << 16 | channel(sum[1]) << 8 | channel(sum[0]);
            }
            out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] = argb;
        }
    }
    return out;
}

RgbaImage FitPicture(const RgbaImage& picture, int width, int height) {
    if (picture.width <= width && picture.height <= height) {
        return picture;
    }
    // The larger of the two reductions, each side at least one pixel.
    const double scale = std::min(static_cast<double>(width) / picture.width,
                                  static_cast<double>(height) / picture.height);
    return StretchPicture(picture, std::max(1, static_cast<int>(picture.width * scale + 0.5)),
                          std::max(1, static_cast<int>(picture.height * scale + 0.5)));
}

} // namespace carvel
