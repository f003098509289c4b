// The small layer that stands in for the platform's message boxes, clipboard and
// image decoding. The formats and the dialog logic talk to the outside only
// through these; tests script them, the Qt layer implements them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bytes.h"

namespace carvel {

// A modal message box with an OK button only: text and caption, both UTF-8.
class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
};

// A picture ready to be shown: straight (non-premultiplied) 0xAARRGGBB, top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// Decodes a PNG stream (the compressed images of modern icons). The core has no PNG
// codec of its own; the application supplies one.
class IPngDecoder {
public:
    virtual ~IPngDecoder() = default;
    virtual std::optional<RgbaImage> DecodePng(ByteView png) = 0;
};

// The clipboard as CopyImageToClipboard uses it.
class IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual bool Open() = 0;
    virtual bool Empty() = 0;
    // Hands over one CF_DIB item (a packed DIB); the clipboard owns it from then on.
    virtual bool SetDib(Bytes dib) = 0;
    virtual void Close() = 0;
};

} // namespace carvel
