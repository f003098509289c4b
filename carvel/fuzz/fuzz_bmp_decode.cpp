// Feeds arbitrary bytes to the bitmap decoder, whole and in the pieces a file reader
// would take, and checks that what it accepts is a well-formed packed DIB that the
// conversion reads. Seeds in corpus/bmp_decode: tiny generated bitmaps (RLE8 with
// delta and an odd absolute run, RLE4, 5-6-5 and 4-4-4-4 masks, V5 with alpha, alpha
// bit fields, top-down 24 bits, 2 bits, a V5 header over PNG data) and four files of
// the BMP Suite (RLE4, RLE8, a damaged RLE4, an 8-bit V5).
#include "carvel/images/bmp_decode.h"
#include "carvel/images/dib.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace carvel;
    // Smaller than the defaults, so that a claim of a huge picture costs the fuzzer
    // a refusal rather than seconds of filling memory.
    static const BmpDecodeLimits limits{
        .maxWidth = 4096, .maxHeight = 4096, .maxBytes = std::size_t{16} << 20};
    const ByteView file(data, size);
    const auto whole = DecodeBmpFile(file, limits);

    // The piecewise path gives the same answer whenever the file header is a bitmap's
    // and the file has the pieces (the caller checks the file header itself).
    const bool bitmapHeader =
        whole.ok() || (whole.error().code != BmpDecodeError::FileHeaderShort &&
                       whole.error().code != BmpDecodeError::NotABitmap);
    if (bitmapHeader) {
        const ByteView info = file.subspan(14);
        const auto layout = ParseBmpLayout(info, limits);
        if (layout && layout.value().InfoBytes() <= info.size()) {
            const std::uint32_t bitsOffset = *LoadU32(file, 10);
            const std::uint64_t rowsAt =
                bitsOffset != 0 ? bitsOffset : 14 + layout.value().InfoBytes();
            if (rowsAt <= size) {
                const auto pieces = DecodeBmpPixels(
                    info.first(static_cast<std::size_t>(layout.value().InfoBytes())),
                    file.subspan(static_cast<std::size_t>(rowsAt)), limits);
                if (pieces.ok() != whole.ok() || (pieces.ok() && pieces.value() != whole.value()) ||
                    (!pieces.ok() && pieces.error().code != whole.error().code)) {
                    __builtin_trap();
                }
            }
        }
    }

    if (!whole) {
        if (whole.error().detail.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    const Bytes& dib = whole.value();
    const auto header = ParseDibHeader(dib);
    if (!header || header->size != 40 || header->compression != 0 || header->height <= 0 ||
        header->planes != 1 || header->coloursUsed != 0) {
        __builtin_trap();
    }
    const auto required = DibRequiredSize(*header);
    if (!required || *required != dib.size() || dib.size() > limits.maxBytes) {
        __builtin_trap();
    }
    const std::uint16_t bits[] = {1, 4, 8, 24, 32};
    const std::uint16_t target = bits[size % 5];
    if (!ConvertDib(dib, 16, 16, target, (size & 8) != 0)) {
        __builtin_trap();
    }
    return 0;
}
