// The fuzz input as a real file with a path, so that the targets go through the same
// open, checks and positioned reads as the programs do. The file lives in memory
// (memfd) and is reached through /proc/self/fd; one file serves every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace carvel::fuzz {

class InputFile {
public:
    InputFile() : fd_(memfd_create("carvel-fuzz-input", MFD_CLOEXEC)) {
        if (fd_ < 0) {
            std::abort();
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    // Replaces the file's contents.
    const std::string& Hold(const std::uint8_t* data, std::size_t size) {
        if (ftruncate(fd_, 0) != 0) {
            std::abort();
        }
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0) {
                std::abort();
            }
            done += static_cast<std::size_t>(n);
        }
        return path_;
    }

private:
    int fd_;
    std::string path_;
};

} // namespace carvel::fuzz
