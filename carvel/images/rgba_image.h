// A picture ready to be shown: what the renderers produce and the platform draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace carvel {

// Straight (non-premultiplied) 0xAARRGGBB, top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

} // namespace carvel
