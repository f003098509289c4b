// carvel-desktop-icons APP.ICO OUTDIR SIZE...: the desktop's icon of carvel at each SIZE,
// as OUTDIR/SIZE.png, made from the program's own 16-colour icon (the one its window shows).
//
// The icon holds a 16 x 16 and a 32 x 32 image. A size one of them has is written as it
// is; the doublings of 32 are grown with Scale2x, which keeps the edges of pixel art
// sharp instead of smearing them; the sizes in between are averaged down from the next
// larger image.
#include "carvel/images/ico_file.h"
#include "carvel/images/icon_render.h"
#include "carvel/images/png_codec.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace {

using carvel::RgbaImage;

class StderrMessages : public carvel::IMessageSink {
public:
    void ShowMessage(const std::string& text, const std::string& caption) override {
        std::fprintf(stderr, "carvel-desktop-icons: %s: %s\n", caption.c_str(), text.c_str());
    }
};

RgbaImage Blank(int size) {
    RgbaImage image;
    image.width = size;
    image.height = size;
    image.pixels.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
    return image;
}

void Put(RgbaImage& image, int x, int y, std::uint32_t argb) {
    image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                 static_cast<std::size_t>(x)] = argb;
}

// Scale2x (EPX): each pixel becomes four, and a corner takes a neighbour's colour where two
// neighbours that meet there agree, so diagonal edges stay one pixel wide.
RgbaImage Scale2x(const RgbaImage& in) {
    RgbaImage out = Blank(in.width * 2);
    const auto at = [&in](int x, int y) {
        x = std::clamp(x, 0, in.width - 1);
        y = std::clamp(y, 0, in.height - 1);
        return in.At(x, y);
    };
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            const std::uint32_t p = at(x, y);
            const std::uint32_t a = at(x, y - 1);
            const std::uint32_t b = at(x + 1, y);
            const std::uint32_t c = at(x - 1, y);
            const std::uint32_t d = at(x, y + 1);
            const bool flat = a == d || b == c;
            Put(out, 2 * x, 2 * y, !flat && c == a ? a : p);
            Put(out, 2 * x + 1, 2 * y, !flat && a == b ? b : p);
            Put(out, 2 * x, 2 * y + 1, !flat && d == c ? c : p);
            Put(out, 2 * x + 1, 2 * y + 1, !flat && b == d ? d : p);
        }
    }
    return out;
}

// An area average of a larger square image, in premultiplied alpha so that transparent
// pixels lend no colour to the edge.
RgbaImage AverageDown(const RgbaImage& in, int size) {
    RgbaImage out = Blank(size);
    const double scale = static_cast<double>(in.width) / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double sum[4] = {0, 0, 0, 0};
            double area = 0;
            for (int sy = 0; sy < in.height; ++sy) {
                const double top = std::max(y * scale, static_cast<double>(sy));
                const double bottom = std::min((y + 1) * scale, sy + 1.0);
                if (bottom <= top) {
                    continue;
                }
                for (int sx = 0; sx < in.width; ++sx) {
                    const double left = std::max(x * scale, static_cast<double>(sx));
                    const double right = std::min((x + 1) * scale, sx + 1.0);
                    if (right <= left) {
                        continue;
                    }
                    const double weight = (bottom - top) * (right - left);
                    const std::uint32_t argb = in.At(sx, sy);
                    const double alpha = (argb >> 24) / 255.0;
                    sum[0] += weight * alpha;
                    sum[1] += weight * alpha * ((argb >> 16) & 0xFF);
                    sum[2] += weight * alpha * ((argb >> 8) & 0xFF);
                    sum[3] += weight * alpha * (argb & 0xFF);
                    area += weight;
                }
            }
            const double alpha = sum[0] / area;
            std::uint32_t argb = 0;
            if (alpha > 0) {
                const auto channel = [&](double v) {
                    return static_cast<std::uint32_t>(std::clamp(v / sum[0] + 0.5, 0.0, 255.0));
                };
                argb = static_cast<std::uint32_t>(alpha * 255 + 0.5) << 24 | channel(sum[1]) << 16 |
                       channel(sum[2]) << 8 | channel(sum[3]);
            }
            Put(out, x, y, argb);
        }
    }
    return out;
}

// The picture at `size` from the icon's images (keyed by their size).
RgbaImage Render(const std::map<int, RgbaImage>& images, int size) {
    if (const auto exact = images.find(size); exact != images.end()) {
        return exact->second;
    }
    const auto larger = images.upper_bound(size);
    if (larger != images.end()) {
        return AverageDown(larger->second, size);
    }
    const auto& [largest, picture] = *images.rbegin();
    int grown = largest;
    RgbaImage image = picture;
    while (grown < size) {
        image = Scale2x(image);
        grown *= 2;
    }
    if (grown != size) {
        return AverageDown(image, size);
    }
    return image;
}

bool WriteFile(const std::string& path, const carvel::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: carvel-desktop-icons APP.ICO OUTDIR SIZE...\n");
        return 2;
    }
    StderrMessages messages;
    const auto set = carvel::ReadIcoFile(argv[1], messages);
    if (!set) {
        return 1;
    }
    std::map<int, RgbaImage> images;
    for (const carvel::IconImage& image : set->images) {
        if (image.width != image.height) {
            continue;
        }
        if (auto picture = carvel::MakeIconHandle(image, nullptr)) {
            const int size = picture->width;
            images.emplace(size, std::move(*picture));
        }
    }
    if (images.empty()) {
        std::fprintf(stderr, "carvel-desktop-icons: %s holds no square image\n", argv[1]);
        return 1;
    }
    const std::string dir = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string_view text = argv[i];
        int size = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
        if (ec != std::errc() || end != text.data() + text.size() || size < 1 || size > 1024) {
            std::fprintf(stderr, "carvel-desktop-icons: %s is not a size from 1 to 1024\n",
                         argv[i]);
            return 2;
        }
        const std::string path = dir + "/" + std::string(text) + ".png";
        const auto png = carvel::EncodePngImage(Render(images, size));
        if (!png) {
            std::fprintf(stderr, "carvel-desktop-icons: %s: %s\n", path.c_str(),
                         png.error().detail.c_str());
            return 1;
        }
        if (!WriteFile(path, *png)) {
            std::fprintf(stderr, "carvel-desktop-icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
