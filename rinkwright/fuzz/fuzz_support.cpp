#include "rinkwright/fuzz/fuzz_support.h"

#include "rinkwright/tools/demo_league.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace rinkwright::fuzz {

const std::map<SetFile, Bytes>& League() {
    static const auto league = [] {
        DemoLeagueOptions options;
        options.prefix = kSetPrefix;
        options.seed = 7;
        options.gamesPlayed = 20;
        options.humanTeams = {2, 17};
        auto generated = GenerateDemoLeague(options);
        if (!generated) {
            Broken("the demo league: " + generated.error().message);
        }
        return std::move(generated).value();
    }();
    return league;
}

void Damage(FuzzedDataProvider& input, Bytes& file) {
    // Inputs stay small; growth beyond this shows nothing a smaller one would not.
    constexpr std::size_t kMostGrowth = 1 << 16;
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        if (!file.empty()) {
            file.resize(input.ConsumeIntegralInRange<std::size_t>(0, file.size() - 1));
        }
        break;
    case 1: {
        const auto bytes = input.ConsumeBytes<std::uint8_t>(
            input.ConsumeIntegralInRange<std::size_t>(0, kMostGrowth));
        file.insert(file.end(), bytes.begin(), bytes.end());
        break;
    }
    case 2:
        file.resize(file.size() + input.ConsumeIntegralInRange<std::size_t>(1, kMostGrowth),
                    input.ConsumeIntegral<std::uint8_t>());
        break;
    default:
        file = input.ConsumeBytes<std::uint8_t>(
            input.ConsumeIntegralInRange<std::size_t>(0, kMostGrowth));
        break;
    }
    const int patches = input.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < patches && !file.empty(); ++i) {
        const auto at = input.ConsumeIntegralInRange<std::size_t>(0, file.size() - 1);
        const auto bytes =
            input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(1, 8));
        for (std::size_t k = 0; k < bytes.size() && at + k < file.size(); ++k) {
            file[at + k] = bytes[k];
        }
    }
}

void Broken(const std::string& what) {
    std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
    std::abort();
}

// The program builds every path as directory / name, so the generic spelling is the key;
// it is also the cheap one, which matters: a path is looked up for every record read.
std::string MemoryFiles::Key(const std::filesystem::path& path) {
    return path.generic_string();
}

std::vector<std::string> MemoryFiles::List(const std::filesystem::path& directory) const {
    std::vector<std::string> names;
    const std::string dir = Key(directory) + "/";
    for (auto it = files.lower_bound(dir); it != files.end() && it->first.starts_with(dir); ++it) {
        const std::string rest = it->first.substr(dir.size());
        if (rest.find('/') == std::string::npos) {
            names.push_back(rest);
        }
    }
    return names;
}

bool MemoryFiles::Exists(const std::filesystem::path& path) const {
    return files.count(Key(path)) != 0;
}

Result<Bytes> MemoryFiles::ReadAll(const std::filesystem::path& path) const {
    const auto it = files.find(Key(path));
    if (it == files.end()) {
        return Fail(path.filename().string() + " cannot be opened for reading");
    }
    return it->second;
}

Result<Bytes> MemoryFiles::ReadAt(const std::filesystem::path& path, std::uint64_t position,
                                  std::size_t count) const {
    const auto it = files.find(Key(path));
    if (it == files.end()) {
        return Fail(path.filename().string() + " cannot be opened for reading");
    }
    const Bytes& bytes = it->second;
    if (position < 1 || position - 1 > bytes.size() || bytes.size() - (position - 1) < count) {
        return Fail(path.filename().string() + ": expected " + std::to_string(count) +
                    " bytes at position " + std::to_string(position));
    }
    const auto at = static_cast<std::ptrdiff_t>(position - 1);
    return Bytes(bytes.begin() + at, bytes.begin() + at + static_cast<std::ptrdiff_t>(count));
}

Status MemoryFiles::WriteAt(const std::filesystem::path& path, std::uint64_t position,
                            ByteView bytes) {
    const auto it = files.find(Key(path));
    if (it == files.end()) {
        return Fail(path.filename().string() + " cannot be opened for writing");
    }
    Bytes& file = it->second;
    if (position < 1 || position - 1 > file.size()) {
        return Fail(path.filename().string() + ": cannot write at position " +
                    std::to_string(position) + " past its end");
    }
    const auto at = static_cast<std::size_t>(position - 1);
    if (file.size() < at + bytes.size()) {
        file.resize(at + bytes.size());
    }
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    return Ok();
}

Status MemoryFiles::WriteAll(const std::filesystem::path& path, ByteView bytes) {
    files[Key(path)] = Bytes(bytes.begin(), bytes.end());
    return Ok();
}

Status MemoryFiles::CopyOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    const auto it = files.find(Key(from));
    if (it == files.end()) {
        return Fail(from.filename().string() + " cannot be copied: it is not there");
    }
    files[Key(to)] = it->second;
    return Ok();
}

Status MemoryFiles::Remove(const std::filesystem::path& path) {
    files.erase(Key(path));
    return Ok();
}

Status MemoryFiles::CreateText(const std::filesystem::path& path, std::string_view text) {
    files[Key(path)] = Bytes(text.begin(), text.end());
    return Ok();
}

std::string PutSet(MemoryFiles& files, const std::map<SetFile, Bytes>& set) {
    const std::string databasePath = std::string(kSetDirectory) + "/" + kSetPrefix;
    for (const auto& [kind, bytes] : set) {
        files.files[databasePath + SetFileName(kind)] = bytes;
    }
    return databasePath;
}

} // namespace rinkwright::fuzz
