// Feeds arbitrary bytes to the bitmap reader (ReadBmp, the file reader's path through
// the decoder: run-length rows, bit fields, V2 to V5 headers, top-down rows), converts
// what it accepts into icon images of several formats and checks that they are
// well-formed and save again. Seeds in corpus/bmp: tiny generated bitmaps of 1, 4, 8
// (colours used 3, bits offset 0), 16 (top-down), 24 and 32 bits, and from
// corpus/bmp_decode the small ones the reader accepts (2 bits, RLE8 with delta and an
// odd absolute run, RLE4, 5-6-5 and 4-4-4-4 masks, V5 with alpha, alpha bit fields,
// top-down 24 bits).
#include "carvel/images/bmp_decode.h"
#include "carvel/images/bmp_file.h"
#include "carvel/images/dib.h"
#include "carvel/images/icon_render.h"

#include <cstddef>
#include <cstdint>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace carvel;
    auto result = ParseBmp(ByteView(data, size));
    auto* dib = (result ? &result.value() : nullptr);
    if (dib == nullptr) {
        return 0;
    }
    // The file reader and the decoder over the same bytes give the same DIB.
    const auto whole = DecodeBmpFile(ByteView(data, size));
    if (!whole || whole.value() != *dib) {
        __builtin_trap();
    }
    // The target format comes from the last input byte, so the fuzzer steers it too.
    const std::uint8_t pick = size != 0 ? data[size - 1] : 0;
    static constexpr std::uint16_t kBits[] = {1, 4, 8, 16, 24, 32};
    IconImage image;
    image.width = 1u + pick % 48u;
    image.height = 1u + (pick / 48u) % 48u;
    image.colourBits = kBits[pick % 6];
    const bool stretch = (pick & 0x80) != 0;
    if (!SetImageFromDib(image, *dib, stretch)) {
        return 0;
    }
    IconImage relinked;
    relinked.block = image.block;
    if (!LinkIconImage(relinked) || relinked.width != image.width ||
        relinked.height != image.height || relinked.colourBits != image.colourBits) {
        __builtin_trap();
    }
    if (!MakeIconHandle(image, nullptr)) {
        __builtin_trap();
    }
    const auto bmp = SerializeImageAsBmp(image);
    if (!bmp || !(ParseBmp(*bmp)).ok()) {
        __builtin_trap();
    }
    return 0;
}
