/*
 * Mounts a small tmpfs over a temporary directory and uses up its space on request. A test
 * constructs it, checks that the mount worked, writes its own files and calls Fill last, since
 * nothing more fits afterwards. Where no mount is possible, the object still exists and holds the
 * reason.
 */
#include "carvel/testing/full_filesystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace carvel::test {

namespace {

constexpr const char* kFiller = "filler";

} // namespace

#ifdef _WIN32

// Windows has no small file system to mount on the spot; the tests that need a full disk
// skip there.
FullFilesystem::FullFilesystem() : why_("no small file system can be mounted on Windows") {}

FullFilesystem::~FullFilesystem() = default;

bool FullFilesystem::Fill() const {
    return false;
}

#else

FullFilesystem::FullFilesystem() {
    if (::mount("tmpfs", dir_.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0) {
        mounted_ = true;
    } else {
        why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
}

FullFilesystem::~FullFilesystem() {
    // This runs before the destructor of dir_, so the mount is gone when the directory is cleaned
    // up. MNT_DETACH lets it go even while files are in use.
    if (mounted_) {
        ::umount2(dir_.Path().c_str(), MNT_DETACH);
    }
}

bool FullFilesystem::Fill() const {
    const std::string path = (dir_ / kFiller).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    std::vector<char> block(4096, 'f');
    bool full = false;
    // Only ENOSPC counts as full; a short write just leads to another round. The 1024 rounds stop
    // at 4 MiB, so without the small mount the loop still ends.
    for (int i = 0; i < 1024 && !full; ++i) {
        const ssize_t n = ::write(fd, block.data(), block.size());
        full = n < 0 && errno == ENOSPC;
    }
    // Single bytes for a last partial block.
    while (full && ::write(fd, block.data(), 1) == 1) {
    }
    ::close(fd);
    return full;
}

#endif

std::string FullFilesystem::Write(const std::string& name, ByteView bytes) const {
    return dir_.Write(name, bytes);
}

std::vector<std::string> FullFilesystem::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, so the names are sorted to make them comparable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace carvel::test
