// The services the formats and the dialog logic call out to: message boxes, PNG
// decoding and the clipboard. They reach the outside world only through these three;
// tests script them, the Qt layer and the command line supply them.
#pragma once

#include "carvel/images/rgba_image.h"
#include "carvel/io/little_endian.h"

#include <optional>
#include <string>

namespace carvel {

// A modal message box with an OK button only: text and caption, both UTF-8.
class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
};

// Decodes a PNG stream (the compressed images of modern icons). A port, so that tests
// can script the decoder and count its calls; the dialog and carvel-cli both pass
// SpngDecoder (png_codec.h, on libspng).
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
