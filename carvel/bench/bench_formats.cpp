// Speed of the icon reader and writer and of the DIB conversion, each beside a
// baseline that moves the same bytes without understanding them (memcpy, or a
// plain read or write of the whole file), so figures compare as ratios. The PNG encoder
// runs beside libspng's own adaptive filtering at the same level, which writes the same
// bytes.
#include "carvel/images/dib.h"
#include "carvel/images/ico_file.h"
#include "carvel/images/png_codec.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
// Debian installs it in /usr/include; libspng itself comes with carvel_formats.
#include <spng.h>
#include <string>
#include <variant>

namespace {

using carvel::Bytes;

// Writes the lowest byte first, the byte order of icon files and DIBs: 0x01020304 becomes 04 03 02
// 01.
void Put32(Bytes& b, std::uint32_t v) {
    for (int s = 0; s < 32; s += 8) {
        b.push_back(static_cast<std::uint8_t>(v >> s));
    }
}
// Takes 32 bits so that sizes and counts need no second cast; the upper half is dropped.
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// An icon image block of the given size and depth with a patterned picture.
Bytes Block(std::uint32_t size, std::uint16_t bits) {
    carvel::DibHeader h;
    h.width = static_cast<std::int32_t>(size);
    // An icon's DIB header counts the colour rows and the mask rows together, hence twice the
    // picture's height.
    h.height = static_cast<std::int32_t>(2 * size);
    h.bitCount = bits;
    Bytes b(40);
    carvel::WriteDibHeader(b, h);
    // The colour table has 4 bytes for each of 2^bits colours: 64 bytes at 4 bits, 1024 at 8, none
    // above. A 16 x 16 block at 4 bits then has 40 + 64 + 16 * 8 + 16 * 4 = 296 bytes.
    const std::size_t table = bits <= 8 ? 4u << bits : 0;
    // Multiplied by `size` and not by the header's doubled height, as the mask rows are narrower
    // and counted separately.
    const std::size_t rows = std::size_t{carvel::DibRowBytes(h)} * size;
    const std::size_t mask = std::size_t{carvel::MaskRowBytes(size)} * size;
    for (std::size_t i = 0; i < table + rows + mask; ++i) {
        b.push_back(static_cast<std::uint8_t>(i * 7 + i / 13));
    }
    return b;
}

// The usual contents of a modern application icon: 16, 32 and 48 at 4, 8 and 32
// bits and a 256 x 256 at 32 bits (about 300 KB).
Bytes MultiImageIco() {
    const std::pair<std::uint32_t, std::uint16_t> shapes[] = {
        {16, 4}, {32, 4},  {48, 4},  {16, 8},  {32, 8},
        {48, 8}, {16, 32}, {32, 32}, {48, 32}, {256, 32}};
    std::vector<Bytes> blocks;
    for (const auto& [size, bits] : shapes) {
        blocks.push_back(Block(size, bits));
    }
    Bytes file;
    // The file header: a reserved zero, type 1 for icons, and the number of images.
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, static_cast<std::uint32_t>(blocks.size()));
    // Image data starts behind the 6-byte header and one 16-byte entry per image: with ten images
    // the first block lies at 166.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // 256 does not fit into a byte and is cut to 0, which is how the format writes 256.
        file.push_back(static_cast<std::uint8_t>(shapes[i].first));
        file.push_back(static_cast<std::uint8_t>(shapes[i].first));
        // The colour count is 16 at 4 bits. At 8 bits 256 would not fit, and deeper images have no
        // table, so both store 0.
        file.push_back(shapes[i].second < 8 ? static_cast<std::uint8_t>(1u << shapes[i].second)
                                            : 0);
        file.push_back(0);
        Put16(file, 1);
        Put16(file, shapes[i].second);
        Put32(file, static_cast<std::uint32_t>(blocks[i].size()));
        Put32(file, offset);
        offset += static_cast<std::uint32_t>(blocks[i].size());
    }
    // The blocks must follow in the order of the entries, since the offsets were summed up in that
    // order.
    for (const auto& b : blocks) {
        file.insert(file.end(), b.begin(), b.end());
    }
    return file;
}

// Built on the first call and shared after that, so the benchmarks work on the same bytes. Callers
// fetch it before their timed loop, which keeps the building out of the figures.
const Bytes& IcoBytes() {
    static const Bytes bytes = MultiImageIco();
    return bytes;
}

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

const std::string& IcoPath() {
    // The file is written on the first call and reused later. Callers ask for the path ahead of
    // their loop, so the write is not timed.
    static const std::string path = [] {
        const std::string p = TempPath("carvel-bench-formats.ico");
        std::FILE* f = std::fopen(p.c_str(), "wb");
        // Timing reads of a file that is not there would measure nothing: stop.
        if (f == nullptr ||
            std::fwrite(IcoBytes().data(), 1, IcoBytes().size(), f) != IcoBytes().size()) {
            std::fprintf(stderr, "bench_formats: cannot write %s\n", p.c_str());
            std::exit(1);
        }
        std::fclose(f);
        return p;
    }();
    return path;
}

// Turns the iteration count into bytes per second. A benchmark and its baseline pass the same byte
// count, which is what makes their rates comparable.
void Processed(benchmark::State& state, std::size_t bytesPerIteration) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytesPerIteration));
}

// The file functions need somewhere to report errors; this sink drops them, so no output disturbs
// the timing.
class NoMessages final : public carvel::IMessageSink {
public:
    void ShowMessage(const std::string&, const std::string&) override {}
};

void BM_Baseline_MemcpyIco(benchmark::State& state) {
    const Bytes& in = IcoBytes();
    Bytes out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        // Nobody reads the copy, so the compiler could drop it. These two calls make it assume
        // that the buffer is used and memory is observed in each round.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Processed(state, in.size());
}
BENCHMARK(BM_Baseline_MemcpyIco);

void BM_ParseIco(benchmark::State& state) {
    const Bytes& in = IcoBytes();
    for (auto _ : state) {
        auto set = carvel::ParseIco(in, "bench.ico");
        benchmark::DoNotOptimize(set);
    }
    Processed(state, in.size());
}
BENCHMARK(BM_ParseIco);

void BM_SerializeIco(benchmark::State& state) {
    // Parsed once before the loop; the timing covers serialising alone.
    const auto set = (carvel::ParseIco(IcoBytes(), "bench.ico")).value();
    for (auto _ : state) {
        Bytes out = carvel::SerializeIco(set);
        benchmark::DoNotOptimize(out.data());
    }
    Processed(state, IcoBytes().size());
}
BENCHMARK(BM_SerializeIco);

void BM_Baseline_FreadWholeIco(benchmark::State& state) {
    const std::string& path = IcoPath();
    // The buffer is allocated once, so the baseline measures opening, reading and closing but no
    // allocation.
    Bytes out(IcoBytes().size());
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        const std::size_t n = std::fread(out.data(), 1, out.size(), f);
        std::fclose(f);
        benchmark::DoNotOptimize(n);
    }
    Processed(state, out.size());
}
BENCHMARK(BM_Baseline_FreadWholeIco);

void BM_ReadIcoFile(benchmark::State& state) {
    const std::string& path = IcoPath();
    NoMessages messages;
    for (auto _ : state) {
        auto set = carvel::ReadIcoFile(path, messages);
        benchmark::DoNotOptimize(set);
    }
    Processed(state, IcoBytes().size());
}
BENCHMARK(BM_ReadIcoFile);

// What a listing reads of the same file: the directory and each image's header.
void BM_DescribeIcoPath(benchmark::State& state) {
    const std::string& path = IcoPath();
    for (auto _ : state) {
        auto shapes = carvel::DescribeIcoPath(path);
        benchmark::DoNotOptimize(shapes);
    }
    // Counts the whole file although less of it is read, so that the rate can be set beside those
    // of the full reads.
    Processed(state, IcoBytes().size());
}
BENCHMARK(BM_DescribeIcoPath);

void BM_Baseline_FwriteWholeIco(benchmark::State& state) {
    const std::string path = TempPath("carvel-bench-out-baseline.ico");
    const Bytes& bytes = IcoBytes();
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        // Turns off stdio's buffering, so the block is handed on without an extra copy. It must
        // come before the first write to the stream.
        std::setvbuf(f, nullptr, _IONBF, 0);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    Processed(state, bytes.size());
    // Removed after the loop. Each round therefore overwrites an existing file, except for the
    // first if none was there.
    std::filesystem::remove(path);
}
BENCHMARK(BM_Baseline_FwriteWholeIco);

void BM_WriteIcoFile(benchmark::State& state) {
    const auto set = (carvel::ParseIco(IcoBytes(), "bench.ico")).value();
    // A name different from the baseline's keeps the two write benchmarks off each other's file.
    const std::string path = TempPath("carvel-bench-out.ico");
    NoMessages messages;
    for (auto _ : state) {
        benchmark::DoNotOptimize(carvel::WriteIcoFile(set, path, messages));
    }
    Processed(state, IcoBytes().size());
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteIcoFile);

// A 256 x 256 24-bit picture, the size of the largest icon image.
Bytes Dib256() {
    carvel::DibHeader h;
    h.width = 256;
    h.height = 256;
    h.bitCount = 24;
    Bytes b(40);
    carvel::WriteDibHeader(b, h);
    // A row is 256 * 3 = 768 bytes, already a multiple of 4, so no padding is needed. i / 768 is
    // the row number, which shifts the pattern from row to row.
    for (std::size_t i = 0; i < 256 * 256 * 3; ++i) {
        b.push_back(static_cast<std::uint8_t>(i * 31 + i / 768));
    }
    return b;
}

void BM_Baseline_MemcpyDib256(benchmark::State& state) {
    const Bytes in = Dib256();
    Bytes out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Processed(state, in.size());
}
BENCHMARK(BM_Baseline_MemcpyDib256);

// The bitmap import of the dialog: 256 x 256 onto 32 x 32, stretched, at the depths
// icon images have.
void BM_ConvertDib256To32(benchmark::State& state) {
    const Bytes in = Dib256();
    // The target depth comes from the Arg() values at the registration: 4, 8, 24 and 32 bits.
    const auto bits = static_cast<std::uint16_t>(state.range(0));
    for (auto _ : state) {
        auto out = carvel::ConvertDib(in, 32, 32, bits, true);
        benchmark::DoNotOptimize(out);
    }
    // Counts source bytes, so the four depths are measured against the same amount.
    Processed(state, in.size());
}
BENCHMARK(BM_ConvertDib256To32)->Arg(4)->Arg(8)->Arg(24)->Arg(32);

// Pictures as carvel-cli draws them from icons before it writes their PNG files: 0 the
// 192 x 192 of one colour that measure_cli.sh extracts, 1 a 256 x 256 gradient with a
// disc of noise in it.
carvel::RgbaImage PngPicture(std::int64_t kind) {
    carvel::RgbaImage p;
    p.width = p.height = kind == 0 ? 192 : 256;
    // A fixed seed gives the same noise in each run, so compressed sizes and times stay
    // comparable. The generator moves on at every pixel, inside the disc or not.
    std::uint32_t noise = 1;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int dx = x - 128, dy = y - 128;
            const auto ux = static_cast<std::uint32_t>(x), uy = static_cast<std::uint32_t>(y);
            // Pixels are 0xAARRGGBB. The disc has a radius of 80 around 128,128 and its noise is
            // made opaque; outside it red is x and green is y, so pixel 10,20 becomes 0xFF0A1400.
            p.pixels.push_back(kind == 0                     ? 0xFFC08040u
                               : dx * dx + dy * dy < 80 * 80 ? noise | 0xFF000000u
                                                             : 0xFF000000u | ux << 16 | uy << 8);
        }
    }
    return p;
}

// libspng's own encoder on a picture at a zlib level and a filter choice; reports the
// stream's size.
void SpngEncode(benchmark::State& state, std::int64_t kind, int level, int filters) {
    const carvel::RgbaImage picture = PngPicture(kind);
    Bytes rgba;
    for (const std::uint32_t v : picture.pixels) {
        rgba.insert(rgba.end(),
                    {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                     static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 24)});
    }
    std::size_t length = 0;
    for (auto _ : state) {
        const std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER),
                                                                 spng_ctx_free);
        spng_ihdr ihdr{};
        ihdr.width = ihdr.height = static_cast<std::uint32_t>(picture.width);
        ihdr.bit_depth = 8;
        ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
        spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
        spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, level);
        spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, filters);
        spng_set_ihdr(ctx.get(), &ihdr);
        if (spng_encode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_PNG,
                              SPNG_ENCODE_FINALIZE) != 0) {
            state.SkipWithError("libspng failed");
            break;
        }
        int err = 0;
        std::free(spng_get_png_buffer(ctx.get(), &length, &err));
        benchmark::DoNotOptimize(length);
    }
    if (length == 0) {
        state.SkipWithError("no stream");
    }
    state.counters["png_bytes"] = static_cast<double>(length);
    Processed(state, rgba.size());
}

void BM_Baseline_SpngAdaptivePng(benchmark::State& state) {
    SpngEncode(state, state.range(0), carvel::kPngCompressionLevel, SPNG_FILTER_CHOICE_ALL);
}
BENCHMARK(BM_Baseline_SpngAdaptivePng)->Arg(0)->Arg(1);

// The settings the exported streams were chosen from: picture, zlib level, filters (0
// none, 1 Sub only, 2 Up only, 3 Paeth only, 4 adaptive over all five).
void BM_SpngLevelAndFilter(benchmark::State& state) {
    static constexpr int kFilters[] = {SPNG_FILTER_CHOICE_NONE, SPNG_FILTER_CHOICE_SUB,
                                       SPNG_FILTER_CHOICE_UP, SPNG_FILTER_CHOICE_PAETH,
                                       SPNG_FILTER_CHOICE_ALL};
    SpngEncode(state, state.range(0), static_cast<int>(state.range(1)), kFilters[state.range(2)]);
}
BENCHMARK(BM_SpngLevelAndFilter)->ArgsProduct({{0, 1}, {1, 3, 6, 9}, {0, 1, 2, 3, 4}});

void BM_EncodePng(benchmark::State& state) {
    const carvel::RgbaImage picture = PngPicture(state.range(0));
    for (auto _ : state) {
        // Takes the packed picture as it is, so whatever rearranging the encoder needs is part of
        // its time.
        auto png = carvel::EncodePngImage(picture);
        if (!png) {
            state.SkipWithError("encoding failed");
            break;
        }
        benchmark::DoNotOptimize(png.value().data());
    }
    // Four bytes per pixel, the same amount as the baseline's `rgba` holds.
    Processed(state, picture.pixels.size() * 4);
}
BENCHMARK(BM_EncodePng)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
