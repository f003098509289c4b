/*
 * Builds database sets in memory and on disk for tests, and reads files back for comparison. A
 * TinySet starts as a map of file kinds to byte buffers; Put and PutText patch those buffers at
 * 1-based positions, and WriteTo puts them into a folder, such as a TempDir. The buffers are plain
 * bytes, so nothing here checks that a patched set is consistent.
 */
#include "rinkwright/testing/set_fixture.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace rinkwright::testing {

TempDir::TempDir() {
    // The counter keeps the directories of one process apart even if the random number repeats;
    // the random number separates processes that run at the same time.
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("rinkwright-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error_code a failed removal is dropped; an exception leaving the destructor would
    // end the test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("test fixture missing: " + path.string());
    }
    // The size comes from the end position, so the file must be opened in binary mode and rewound
    // before the read.
    in.seekg(0, std::ios::end);
    Bytes bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::map<std::string, Bytes> FolderBytes(const std::filesystem::path& directory) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.is_regular_file()) {
            files[entry.path().filename().string()] = ReadBytes(entry.path());
        }
    }
    return files;
}

void Put(Bytes& file, std::uint64_t position, std::initializer_list<std::uint8_t> bytes) {
    // Position 1 is index 0, so positions start at 1. Three bytes put at position 5 of an empty
    // file give at = 4 and a size of 7, the first four bytes being zero. A buffer that is already
    // long enough keeps its size.
    const auto at = static_cast<std::size_t>(position - 1);
    if (file.size() < at + bytes.size()) {
        file.resize(at + bytes.size(), 0);
    }
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
}

// Writes the characters alone, with no terminator or padding, so what lay behind a longer old text
// stays.
void PutText(Bytes& file, std::uint64_t position, const std::string& text) {
    const auto at = static_cast<std::size_t>(position - 1);
    if (file.size() < at + text.size()) {
        file.resize(at + text.size(), 0);
    }
    std::copy(text.begin(), text.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
}

TinySet::TinySet() {
    files[SetFile::Key] = {};
    files[SetFile::Pointer] = {0, 0, 0, 0};
    files[SetFile::Attribute] = {};
    files[SetFile::Career] = {};
    files[SetFile::Season] = {};
    files[SetFile::TeamHistory] = Bytes(2621, 0);
    files[SetFile::LatestGames] = Bytes(5060 * 26, 0);
    Bytes team(795 * 28, 0);
    for (std::size_t t = 0; t < 28; ++t) {
        // Marks the pointers of record t as empty and leaves its other bytes zero. For t = 1 the
        // fill starts at 795 + 99 = 894 and covers 112 bytes, up to 1005.
        std::fill_n(team.begin() + static_cast<std::ptrdiff_t>(795 * t + 99), 4 * 28, 0xFF);
    }
    files[SetFile::Team] = team;
    files[SetFile::Farm] = Bytes(256 * 28, 0xFF);
    files[SetFile::Settings] = Bytes(917, 0);
    files[SetFile::Schedule] = Bytes(6554, 0);
}

std::string TinySet::WriteTo(const std::filesystem::path& directory, const std::string& prefix,
                             bool upperCaseNames) const {
    for (const auto& [kind, bytes] : files) {
        std::string name = SetFileName(kind);
        if (upperCaseNames) {
            // Changes only a to z, whatever the locale; the prefix keeps the case it was given.
            std::transform(name.begin(), name.end(), name.begin(), [](char c) {
                return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            });
        }
        WriteBytes(directory / (prefix + name), bytes);
    }
    return (directory / prefix).string();
}

} // namespace rinkwright::testing
