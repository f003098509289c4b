// The fuzz input as a real file with a path, so that the targets go through the same
// open, checks and positioned reads as the programs do. The file lives in memory
// (memfd) and is reached through /proc/self/fd; one file serves every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <filesystem>
#include <fstream>
#include <process.h>
#include <system_error>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace carvel::fuzz {

#ifdef _WIN32

// Windows has no memory file with a path: a file in the temporary folder, named after
// the process, stands in for it and is removed at the end.
class InputFile {
public:
    InputFile()
        : file_(std::filesystem::temp_directory_path() /
                ("carvel-fuzz-input-" + std::to_string(_getpid()))) {
        const std::u8string text = file_.u8string();
        path_.assign(text.begin(), text.end());
    }
    ~InputFile() {
        std::error_code ignored;
        std::filesystem::remove(file_, ignored);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    // Replaces the file's contents.
    const std::string& Hold(const std::uint8_t* data, std::size_t size) {
        std::ofstream out(file_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        out.close();
        if (!out) {
            std::abort();
        }
        return path_;
    }

private:
    std::filesystem::path file_;
    std::string path_;
};

#else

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

#endif

} // namespace carvel::fuzz
