// Speed of the icon reader and writer and of the DIB conversion, each beside a
// baseline that moves the same bytes without understanding them (memcpy, or a
// plain read or write of the whole file), so figures compare as ratios.
#include "carvel/formats/dib.h"
#include "carvel/formats/ico_file.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <variant>

namespace {

using carvel::Bytes;

void Put32(Bytes& b, std::uint32_t v) {
    for (int s = 0; s < 32; s += 8) {
        b.push_back(static_cast<std::uint8_t>(v >> s));
    }
}
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// An icon image block of the given size and depth with a patterned picture.
Bytes Block(std::uint32_t size, std::uint16_t bits) {
    carvel::DibHeader h;
    h.width = static_cast<std::int32_t>(size);
    h.height = static_cast<std::int32_t>(2 * size);
    h.bitCount = bits;
    Bytes b(40);
    carvel::WriteDibHeader(b, h);
    const std::size_t table = bits <= 8 ? 4u << bits : 0;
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
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, static_cast<std::uint32_t>(blocks.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        file.push_back(static_cast<std::uint8_t>(shapes[i].first));
        file.push_back(static_cast<std::uint8_t>(shapes[i].first));
        file.push_back(shapes[i].second < 8 ? static_cast<std::uint8_t>(1u << shapes[i].second)
                                            : 0);
        file.push_back(0);
        Put16(file, 1);
        Put16(file, shapes[i].second);
        Put32(file, static_cast<std::uint32_t>(blocks[i].size()));
        Put32(file, offset);
        offset += static_cast<std::uint32_t>(blocks[i].size());
    }
    for (const auto& b : blocks) {
        file.insert(file.end(), b.begin(), b.end());
    }
    return file;
}

const Bytes& IcoBytes() {
    static const Bytes bytes = MultiImageIco();
    return bytes;
}

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

const std::string& IcoPath() {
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

void Processed(benchmark::State& state, std::size_t bytesPerIteration) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytesPerIteration));
}

class NoMessages final : public carvel::IMessageSink {
public:
    void ShowMessage(const std::string&, const std::string&) override {}
};

void BM_Baseline_MemcpyIco(benchmark::State& state) {
    const Bytes& in = IcoBytes();
    Bytes out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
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
    Processed(state, IcoBytes().size());
}
BENCHMARK(BM_DescribeIcoPath);

void BM_Baseline_FwriteWholeIco(benchmark::State& state) {
    const std::string path = TempPath("carvel-bench-out-baseline.ico");
    const Bytes& bytes = IcoBytes();
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::setvbuf(f, nullptr, _IONBF, 0);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    Processed(state, bytes.size());
    std::filesystem::remove(path);
}
BENCHMARK(BM_Baseline_FwriteWholeIco);

void BM_WriteIcoFile(benchmark::State& state) {
    const auto set = (carvel::ParseIco(IcoBytes(), "bench.ico")).value();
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
    const auto bits = static_cast<std::uint16_t>(state.range(0));
    for (auto _ : state) {
        auto out = carvel::ConvertDib(in, 32, 32, bits, true);
        benchmark::DoNotOptimize(out);
    }
    Processed(state, in.size());
}
BENCHMARK(BM_ConvertDib256To32)->Arg(4)->Arg(8)->Arg(24)->Arg(32);

} // namespace

BENCHMARK_MAIN();
