/*
 * Builds a directory name from process id and counter, clears and creates it, and deletes the tree
 * on destruction.
 */
#include "carvel/testing/temp_dir.h"

#include <atomic>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace carvel::test {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& parent) {
    // The process id keeps test programs that run side by side (ctest -j) apart.
    static std::atomic<int> counter{0};
    path_ = parent / ("carvel-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // An earlier process with the same id may have left files here.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // A filesystem error thrown out of a destructor would terminate the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, ByteView bytes) const {
    const std::string path = (path_ / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Leaving scope flushes and closes the stream before the caller uses the path.
    return path;
}

} // namespace carvel::test
