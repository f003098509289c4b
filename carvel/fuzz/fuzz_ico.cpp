// Feeds arbitrary bytes to the icon reader and to everything that works on what it
// accepts: rendering, the bitmap save, the clipboard item, the conversion, writing
// and reading back. Seeds in corpus/ico: a real 16 x 16 icon (bugcatcher.ico, also in
// the format tests' data), a bare header with no images, and tiny generated icons of
// 1, 4, 8, 16, 24 and 32 bits and with a PNG entry.
#include "carvel/formats/bmp_file.h"
#include "carvel/formats/dib.h"
#include "carvel/formats/ico_file.h"
#include "carvel/formats/icon_render.h"

#include <cstddef>
#include <cstdint>
#include <variant>

namespace {

// Stands in for the application's decoder: a small picture shaped by the stream.
class TinyPng final : public carvel::IPngDecoder {
public:
    std::optional<carvel::RgbaImage> DecodePng(carvel::ByteView png) override {
        if (png.size() < 34) {
            return std::nullopt;
        }
        carvel::RgbaImage image;
        image.width = 1 + png[30] % 4;
        image.height = 1 + png[31] % 4;
        image.pixels.assign(static_cast<std::size_t>(image.width * image.height), png[32]);
        return image;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace carvel;
    const ByteView input(data, size);
    TinyPng png;
    (void)ExtractFirstIconFromBytes(input, &png);

    auto result = ParseIco(input, "fuzz.ico");
    auto* set = (result ? &result.value() : nullptr);
    if (set == nullptr) {
        return 0;
    }
    for (const auto& image : set->images) {
        (void)MakeIconHandle(image, &png);
        (void)SerializeImageAsBmp(image, &png);
        const auto item = MakeClipboardDib(image, &png);
        if (item) {
            // The clipboard item is a packed DIB of the colour part: convert it back.
            (void)ConvertDib(*item, 7, 5, 8, true);
            IconImage copy = image;
            if (SetImageFromDib(copy, *item, false) && !LinkIconImage(copy)) {
                __builtin_trap(); // an import must leave a well-formed image
            }
        }
    }
    // What was read must be written and read back whole.
    const Bytes written = SerializeIco(*set);
    auto again = ParseIco(written, "again.ico");
    auto* back = (again ? &again.value() : nullptr);
    if (back == nullptr || back->ImageCount() != set->ImageCount() ||
        SerializeIco(*back) != written) {
        __builtin_trap();
    }
    return 0;
}
