// A tiny file system that is full: a tmpfs of 64 KiB mounted in a fresh temporary
// directory, holding the files a test puts there and then a filler that takes every
// block left. Mounting needs the right to mount (root, or a user namespace that has
// it); where it is missing, Mounted() is false and the test skips.
#pragma once

#include "carvel/io/little_endian.h"
#include "carvel/testing/temp_dir.h"

#include <string>
#include <vector>

namespace carvel::test {

class FullFilesystem {
public:
    FullFilesystem();
    ~FullFilesystem();
    FullFilesystem(const FullFilesystem&) = delete;
    FullFilesystem& operator=(const FullFilesystem&) = delete;

    bool Mounted() const { return mounted_; }
    // Why mounting failed (the system's text), for the skip message.
    const std::string& Why() const { return why_; }
    std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

    // Writes a file while there is still room; returns its path.
    std::string Write(const std::string& name, ByteView bytes) const;
    // Takes every block that is left; false when the file system did not fill up.
    bool Fill() const;
    // The names in the directory, sorted, the filler's included.
    std::vector<std::string> Names() const;

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string why_;
};

} // namespace carvel::test
