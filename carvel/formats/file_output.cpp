#include "file_output.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace carvel {

namespace {

WriteResult::Error Fail(WriteError code, int error, const std::string& what) {
    return {code, std::strerror(error), what + ": " + std::strerror(error)};
}

// A name nobody else is likely to pick; the exclusive create decides in the end.
std::string TemporaryName(const std::string& name) {
    static std::atomic<std::uint64_t> counter{0};
    const auto now =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::uint64_t x = now ^ (std::uint64_t{static_cast<std::uint32_t>(getpid())} << 32) ^
                      (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 10; ++i) {
        suffix.push_back(kDigits[x % 36]);
        x /= 36;
    }
    // Kept short enough that a long target name still leaves room for it.
    return "." + name.substr(0, 200) + "." + suffix + ".tmp";
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes, int& error) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        if (n == 0) {
            error = EIO;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

enum class Commit { Replace, NoReplace };

// Writes `bytes` into a new temporary file in the folder `dirFd` and gives it `name`.
WriteResult WriteIn(int dirFd, const std::string& name, std::span<const std::uint8_t> bytes,
                    bool durable, Commit commit, const std::string& shownPath) {
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = TemporaryName(name);
        fd = ::openat(dirFd, temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return Fail(WriteError::CreateFailed, errno, shownPath);
    }
    const auto discard = [&](WriteError code, int error) {
        ::close(fd);
        ::unlinkat(dirFd, temporary.c_str(), 0);
        return Fail(code, error, shownPath);
    };
    int error = 0;
    if (!WriteAll(fd, bytes, error)) {
        return discard(WriteError::WriteFailed, error);
    }
    if (durable && ::fsync(fd) != 0) {
        return discard(WriteError::WriteFailed, errno);
    }
    // Some file systems report a failed write-back only here.
    if (::close(fd) != 0) {
        error = errno;
        ::unlinkat(dirFd, temporary.c_str(), 0);
        return Fail(WriteError::WriteFailed, error, shownPath);
    }
    if (commit == Commit::Replace) {
        if (::renameat(dirFd, temporary.c_str(), dirFd, name.c_str()) != 0) {
            error = errno;
            ::unlinkat(dirFd, temporary.c_str(), 0);
            return Fail(WriteError::RenameFailed, error, shownPath);
        }
    } else {
        // A hard link never follows or replaces what stands at the new name.
        const int linked = ::linkat(dirFd, temporary.c_str(), dirFd, name.c_str(), 0);
        error = errno;
        ::unlinkat(dirFd, temporary.c_str(), 0);
        if (linked != 0) {
            return Fail(error == EEXIST ? WriteError::Exists : WriteError::RenameFailed, error,
                        shownPath);
        }
    }
    if (durable) {
        ::fsync(dirFd); // the new name itself; the file's bytes are already safe
    }
    return Written{bytes.size()};
}

struct SplitPath {
    std::string folder;
    std::string name;
};

SplitPath Split(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

WriteResult WritePath(const std::string& path, std::span<const std::uint8_t> bytes, Commit commit) {
    const SplitPath where = Split(path);
    if (!IsPlainName(where.name)) {
        return Fail(WriteError::CreateFailed, EISDIR, path);
    }
    const int dirFd = ::open(where.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return Fail(WriteError::CreateFailed, errno, path);
    }
    WriteResult result = WriteIn(dirFd, where.name, bytes, true, commit, path);
    ::close(dirFd);
    return result;
}

} // namespace

WriteResult WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes) {
    return WritePath(path, bytes, Commit::Replace);
}

WriteResult WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    return WritePath(path, bytes, Commit::NoReplace);
}

OutputFolder::OutputFolder(const std::string& path)
    : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

OutputFolder::~OutputFolder() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

WriteResult OutputFolder::Write(const std::string& name, std::span<const std::uint8_t> bytes) {
    const std::string shown = path_ + "/" + name;
    if (fd_ < 0) {
        return Fail(WriteError::CreateFailed, EBADF, shown);
    }
    if (!IsPlainName(name)) {
        return Fail(WriteError::CreateFailed, EINVAL, shown);
    }
    // Most names of an extraction are new in the folder: an exclusive create of the
    // name itself never follows or replaces anything (a link there makes it fail), and
    // saves the rename. Only a name that is taken goes the way of the temporary file.
    const int fd = ::openat(fd_, name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        if (errno != EEXIST) {
            return Fail(WriteError::CreateFailed, errno, shown);
        }
        return WriteIn(fd_, name, bytes, false, Commit::Replace, shown);
    }
    int error = 0;
    if (!WriteAll(fd, bytes, error)) {
        ::close(fd);
        ::unlinkat(fd_, name.c_str(), 0);
        return Fail(WriteError::WriteFailed, error, shown);
    }
    if (::close(fd) != 0) {
        error = errno;
        ::unlinkat(fd_, name.c_str(), 0);
        return Fail(WriteError::WriteFailed, error, shown);
    }
    return Written{bytes.size()};
}

} // namespace carvel
