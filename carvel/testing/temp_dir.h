// A fresh directory under the system's temporary directory (or under `parent`), removed
// with the object.
#pragma once

#include "carvel/io/little_endian.h"

#include <filesystem>
#include <string>

namespace carvel::test {

class TempDir {
public:
    TempDir();
    explicit TempDir(const std::filesystem::path& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Writes `bytes` to `name` in the directory and returns the file's path.
    std::string Write(const std::string& name, ByteView bytes) const;

private:
    std::filesystem::path path_;
};

} // namespace carvel::test
