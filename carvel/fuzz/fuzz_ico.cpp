// Feeds arbitrary bytes to the icon reader and to everything that works on what it
// accepts: rendering, the bitmap save, the clipboard item, the conversion, writing
// and reading back. Seeds in corpus/ico: a real 16 x 16 icon (bugcatcher.ico, also in
// the format tests' data), a bare header with no images, and tiny generated icons of
// 1, 4, 8, 16, 24 and 32 bits and with a PNG entry (decoded through libspng).
#include "carvel/images/bmp_file.h"
#include "carvel/images/dib.h"
#include "carvel/images/ico_file.h"
#include "carvel/images/icon_render.h"
#include "carvel/images/png_codec.h"

#include <cstddef>
#include <cstdint>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace carvel;
    const ByteView input(data, size);
    // The program's own decoder, with limits that keep a hostile stream cheap.
    static SpngDecoder png(PngLimits{.maxWidth = 512, .maxHeight = 512});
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
