// Helpers shared by the format tests: a scripted PNG decoder, a sink that fails its
// writes, the test data, and builders that lay out icon blocks, .ICO and .BMP files byte
// by byte, independently of the code under test.
#pragma once

#include "carvel/images/platform.h"
#include "carvel/io/file_io.h"
#include "carvel/io/little_endian.h"
#include "carvel/sources/icon_source.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace carvel::test {

// Answers every stream with the same picture (or with nothing) and counts the calls.
class ScriptedPng final : public IPngDecoder {
public:
    std::optional<RgbaImage> DecodePng(ByteView png) override {
        ++calls;
        lastInput.assign(png.begin(), png.end());
        return picture;
    }
    std::optional<RgbaImage> picture;
    int calls = 0;
    Bytes lastInput;
};

Bytes LoadFile(const std::string& path);

// The ways into an icon source, by what the caller needs, for tests that hold them all
// to the same outcome.
enum class Opening { Dialog, Extraction, Listing };
inline constexpr Opening kOpenings[] = {Opening::Dialog, Opening::Extraction, Opening::Listing};
const char* NameOf(Opening opening);
IconSource::OpenResult OpenSource(Opening opening, const std::string& path, IMessageSink& messages,
                                  IPngDecoder* png = nullptr);
std::string DataPath(const std::string& name); // a file of carvel/images/tests/data

// --- Builders ----------------------------------------------------------------------

struct Bgra {
    std::uint8_t b = 0, g = 0, r = 0, a = 0;
};

// The 40-byte BITMAPINFOHEADER, field by field.
struct InfoHeader {
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::int32_t xPels = 0;
    std::int32_t yPels = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t coloursImportant = 0;
};
Bytes HeaderBytes(const InfoHeader& h);

// Pixel value at (x, y) from the top-left: a table index for 1, 4 and 8 bits, the
// raw 16-bit value for 16 bits, 0xAARRGGBB for 24 (alpha ignored) and 32 bits.
using PixelFn = std::function<std::uint32_t(int x, int y)>;
// Whether the AND mask marks (x, y) transparent.
using MaskFn = std::function<bool(int x, int y)>;

// Rows bottom-up, each padded to 4 bytes.
Bytes PackRows(int width, int height, int bits, const PixelFn& pixel);

// An icon image block: header (height doubled), the table, colour rows, mask rows.
Bytes IconBlock(int width, int height, int bits, const std::vector<Bgra>& table,
                const PixelFn& pixel, const MaskFn& mask = {});
// A packed DIB: header (height as given), table, rows.
Bytes PackedDib(int width, int height, int bits, const std::vector<Bgra>& table,
                const PixelFn& pixel);

// An .ICO: header, directory entries made the way icon editors make them (width and
// height low bytes, colour count, planes 1 and the block's bit count), the blocks back
// to back after the directory.
Bytes IcoFile(const std::vector<Bytes>& blocks);

// A .BMP of a packed DIB: file header with bits offset 14 + 40 + table bytes.
Bytes BmpFile(ByteView packedDib, std::uint32_t tableBytes);

// n colours that differ from each other: entry i = (b = i, g = 255 - i, r = 7 i).
std::vector<Bgra> DistinctTable(int n);

// A tiny PNG-looking stream: signature + IHDR of the given size (RGBA, 8 bits) and
// a few trailing bytes that no code may patch.
Bytes FakePng(std::uint32_t width, std::uint32_t height);

std::uint16_t U16At(ByteView b, std::size_t at);
std::uint32_t U32At(ByteView b, std::size_t at);
std::int32_t I32At(ByteView b, std::size_t at);

} // namespace carvel::test
