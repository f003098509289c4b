// carvel-make-assets DIR: draws the program's own bitmap resources and writes them with
// the formats core: skin.bmp (the button skin strip) and app.ico (the program icon).
// The checked-in copies under carvel/app/resources were made by this tool.
#include "carvel/images/bmp_file.h"
#include "carvel/images/dib.h"
#include "carvel/images/ico_file.h"
#include "carvel/images/icon_set.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace {

using carvel::Bytes;

struct Colour {
    int r, g, b;
};

constexpr int kFrameWidth = 55;
constexpr int kFrameHeight = 22;
constexpr int kFrames = 5;
constexpr Colour kOutside{192, 192, 192};

std::uint8_t Clamp(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// How a frame looks: face brightness, bevel width and whether the light comes from the
// top left (raised) or the bottom right (sunken).
struct FrameStyle {
    int face;
    int bevel;
    bool sunken;
    int outline;
};

constexpr FrameStyle kStyles[kFrames] = {
    {222, 2, false, 64},  // normal: raised light grey
    {206, 2, true, 64},   // pressed: the same, sunken
    {168, 0, false, 128}, // disabled: flat mid grey
    {238, 2, false, 48},  // focused: lighter, raised
    {246, 3, false, 48},  // spare: further raised
};

// Distance from the pixel centre into the rounded rectangle; negative outside it.
double Inset(int x, int y) {
    constexpr double radius = 4.0;
    const double px = x + 0.5;
    const double py = y + 0.5;
    const double right = kFrameWidth;
    const double bottom = kFrameHeight;
    const double cx = std::clamp(px, radius, right - radius);
    const double cy = std::clamp(py, radius, bottom - radius);
    if (cx != px && cy != py) {
        return radius - std::hypot(px - cx, py - cy);
    }
    return std::min({px, py, right - px, bottom - py});
}

Colour SkinPixel(int frame, int x, int y) {
    const FrameStyle& style = kStyles[frame];
    const double inset = Inset(x, y);
    if (inset < 0.5) {
        return kOutside;
    }
    if (inset < 1.5) {
        return {style.outline, style.outline, style.outline};
    }
    // A soft vertical shading of the face, brighter at the top.
    const int shade = style.bevel == 0 ? 0 : (kFrameHeight / 2 - y);
    int level = style.face + (style.sunken ? -shade : shade);
    if (inset < 1.5 + style.bevel) {
        // Which half of the frame the pixel lies in, cut along the diagonal.
        const bool topLeft = x * kFrameHeight + y * kFrameWidth < kFrameWidth * kFrameHeight;
        const bool lit = topLeft != style.sunken;
        level = lit ? 255 : 128;
    }
    return {level, level, level};
}

// An icon image block of 4 bits per pixel in the default 16 colours; `paint` gives a
// palette index for each pixel, or -1 for a transparent one.
Bytes FourBitBlock(int size, const std::function<int(double, double)>& paint) {
    const auto w = static_cast<std::uint32_t>(size);
    const std::uint32_t colourRow = (w * 4 + 31) / 32 * 4;
    const std::uint32_t maskRow = (w + 31) / 32 * 4;
    Bytes block(40 + 64 + colourRow * w + maskRow * w, 0);
    carvel::DibHeader header;
    header.width = size;
    header.height = size * 2;
    header.bitCount = 4;
    carvel::WriteDibHeader(block, header);
    const auto& palette = carvel::DefaultPalette16();
    for (std::size_t i = 0; i < 16; ++i) {
        block[40 + i * 4] = palette[i].blue;
        block[40 + i * 4 + 1] = palette[i].green;
        block[40 + i * 4 + 2] = palette[i].red;
    }
    const std::size_t colours = 40 + 64;
    const std::size_t mask = colours + colourRow * w;
    for (std::uint32_t row = 0; row < w; ++row) {
        const std::uint32_t y = w - 1 - row; // rows are stored bottom-up
        for (std::uint32_t x = 0; x < w; ++x) {
            const int index = paint((x + 0.5) / size, (y + 0.5) / size);
            const std::size_t at = colours + row * colourRow + x / 2;
            if (index < 0) {
                block[mask + row * maskRow + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
                continue;
            }
            const auto nibble = static_cast<std::uint8_t>(index & 0xF);
            block[at] |= static_cast<std::uint8_t>(x % 2 == 0 ? nibble << 4 : nibble);
        }
    }
    return block;
}

// A carvel-built ship under sail on a blue sea; u, v run from 0 to 1 across and down.
int ShipPixel(double u, double v) {
    constexpr int black = 0, maroon = 1, navy = 4, silver = 7, grey = 8, red = 9, yellow = 11,
                  blue = 12, white = 15;
    if (v > 0.80) {
        const double wave = 0.84 + 0.03 * std::sin(u * 18.0);
        return v < wave ? blue : (v > 0.93 ? navy : blue);
    }
    // Hull: a trapezoid between the waterline and the deck, planks in two colours.
    if (v > 0.62 && v <= 0.80) {
        const double slant = (v - 0.62) * 0.9;
        if (u > 0.08 + slant && u < 0.92 - slant * 0.5) {
            if (v < 0.655) {
                return yellow; // the rail
            }
            return static_cast<int>((v - 0.62) * 30) % 2 == 0 ? maroon : grey;
        }
        return -1;
    }
    if (std::abs(u - 0.5) < 0.035 && v > 0.08) {
        return black; // the mast
    }
    if (v > 0.05 && v < 0.14 && u > 0.53 && u < 0.53 + (0.14 - v) * 2.0) {
        return red; // the pennant
    }
    // Two sails bellied towards the bow.
    const double belly = 0.06 * std::sin((v - 0.15) / 0.45 * 3.14159);
    if (v > 0.15 && v < 0.60 && u > 0.18 - belly && u < 0.46) {
        return u < 0.22 - belly ? silver : white;
    }
    if (v > 0.22 && v < 0.60 && u > 0.54 && u < 0.80 + belly) {
        return u > 0.76 + belly ? silver : white;
    }
    return -1;
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: carvel-make-assets DIR\n");
        return 2;
    }
    const std::string dir = argv[1];

    // The strip as a 24-bit icon image (mask rows clear) whose colour part is the bitmap.
    constexpr int width = kFrameWidth * kFrames;
    constexpr std::uint32_t row = (width * 24 + 31) / 32 * 4;
    carvel::IconImage strip;
    strip.block.assign(40 + row * kFrameHeight + (width + 31) / 32 * 4 * kFrameHeight, 0);
    carvel::DibHeader header;
    header.width = width;
    header.height = kFrameHeight * 2;
    header.bitCount = 24;
    carvel::WriteDibHeader(strip.block, header);
    for (int y = 0; y < kFrameHeight; ++y) {
        const std::size_t line = 40 + static_cast<std::size_t>(kFrameHeight - 1 - y) * row;
        for (int x = 0; x < width; ++x) {
            const Colour c = SkinPixel(x / kFrameWidth, x % kFrameWidth, y);
            const std::size_t at = line + static_cast<std::size_t>(x) * 3;
            strip.block[at] = Clamp(c.b);
            strip.block[at + 1] = Clamp(c.g);
            strip.block[at + 2] = Clamp(c.r);
        }
    }
    if (!carvel::LinkIconImage(strip)) {
        std::fprintf(stderr, "carvel-make-assets: the skin strip is not a valid image\n");
        return 1;
    }
    const auto bmp = carvel::SerializeImageAsBmp(strip);
    if (!bmp || !WriteFile(dir + "/skin.bmp", *bmp)) {
        std::fprintf(stderr, "carvel-make-assets: cannot write %s/skin.bmp\n", dir.c_str());
        return 1;
    }

    carvel::IconSet icon;
    icon.iconFilePath = dir + "/app.ico";
    for (const int size : {32, 16}) {
        carvel::IconImage image;
        image.block = FourBitBlock(size, ShipPixel);
        if (!carvel::LinkIconImage(image)) {
            std::fprintf(stderr, "carvel-make-assets: the %d-pixel icon is not valid\n", size);
            return 1;
        }
        icon.images.push_back(std::move(image));
    }
    if (!WriteFile(dir + "/app.ico", carvel::SerializeIco(icon))) {
        std::fprintf(stderr, "carvel-make-assets: cannot write %s/app.ico\n", dir.c_str());
        return 1;
    }
    return 0;
}
