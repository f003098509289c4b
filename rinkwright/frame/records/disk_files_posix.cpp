/*
 * Implements the file operations on POSIX descriptors. Open checks that it has reached a regular
 * file and hands out a DiskFile, which owns the descriptor until it is destroyed. Lock hands out
 * DiskLock objects that carry only a file's identity; the descriptor holding the flock stays in a
 * process-wide registry, counted by users and guarded by a mutex. Failed system calls come back as
 * errors worded from errno.
 */
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/frame/records/file_errors.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

// DiskFiles on POSIX systems: positioned reads and writes, fdatasync, flock.
namespace rinkwright {
namespace fs = std::filesystem;
using file_errors::FileError;

namespace {

// The system's own words for the last error, e.g. "No space left on device".
Error SystemError(const fs::path& p, std::string_view what, int error) {
    return file_errors::SystemError(p, what, std::generic_category().message(error));
}

// --- the real files ----------------------------------------------------------------------

class DiskFile final : public OpenFile {
public:
    DiskFile(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}
    ~DiskFile() override { ::close(fd_); }
    // A copy would close the same descriptor a second time, perhaps after its number had been
    // given to another file.
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    Result<std::uint64_t> Size() const override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) {
            return SystemError(path_, "cannot be measured", errno);
        }
        return static_cast<std::uint64_t>(st.st_size);
    }

    // Fills the whole span or fails. pread may deliver less than asked: if 60 of 100 bytes arrive,
    // the next round asks for 40 at offset + 60. An empty span succeeds without a call.
    Status ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const override {
        std::size_t done = 0;
        while (done < into.size()) {
            const ssize_t n = ::pread(fd_, into.data() + done, into.size() - done,
                                      static_cast<off_t>(offset + done));
            // A signal interrupted the call before it moved any bytes, so the same range is tried
            // again.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                return SystemError(path_, "could not be read", errno);
            }
            if (n == 0) {
                return FileError(path_, "could not be read to its end");
            }
            done += static_cast<std::size_t>(n);
        }
        return Ok();
    }

    Status WriteAt(std::uint64_t offset, ByteView bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                       static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                // The position is 1-based, as in the set's layouts, and marks the start of the
                // whole write, not the byte where it stopped. A return of 0 sets no errno, so EIO
                // is reported for it.
                return SystemError(path_,
                                   "could not be written at position " + std::to_string(offset + 1),
                                   n < 0 ? errno : EIO);
            }
            done += static_cast<std::size_t>(n);
        }
        return Ok();
    }

    Status Truncate(std::uint64_t size) override {
        if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
            return SystemError(path_, "could not be resized", errno);
        }
        return Ok();
    }

    Status Sync() override {
#if defined(__linux__)
        // fdatasync also flushes the metadata needed to read the data back, such as a new size,
        // but may leave out timestamps.
        const int r = ::fdatasync(fd_);
#else
        const int r = ::fsync(fd_);
#endif
        if (r != 0) {
            return SystemError(path_, "could not be flushed to disk", errno);
        }
        return Ok();
    }

private:
    int fd_;
    fs::path path_;
};

// One lock per file and process: flock() conflicts between two descriptors of one process
// too, and a window reopened in the same run must not lock itself out.
struct LockRegistry {
    struct Held {
        int fd;
        // Number of live DiskLock objects sharing fd.
        int users;
    };
    std::mutex mutex;
    // Keyed by device and inode, so two paths to one file meet in the same entry.
    std::map<std::pair<dev_t, ino_t>, Held> held;
    pid_t owner = ::getpid();

    // Never destroyed: a set held open by another static object unlocks after it would be.
    static LockRegistry& Get() {
        static auto* registry = new LockRegistry;
        return *registry;
    }

    // A forked child shares its parent's locks but is another program: it starts afresh.
    void ForgetIfForked() {
        // Call with the mutex held. Closing the child's inherited descriptors does not release the
        // locks, because flock belongs to the open file description, which the parent's
        // descriptors keep alive.
        if (owner != ::getpid()) {
            for (auto& [id, h] : held) {
                ::close(h.fd);
            }
            held.clear();
            owner = ::getpid();
        }
    }
};

class DiskLock final : public FileLock {
public:
    explicit DiskLock(std::pair<dev_t, ino_t> id) : id_(id) {}
    ~DiskLock() override {
        LockRegistry& r = LockRegistry::Get();
        std::lock_guard guard(r.mutex);
        r.ForgetIfForked();
        auto it = r.held.find(id_);
        // The last user closes the descriptor, and that releases the flock. In a forked child the
        // entry of an inherited DiskLock is already gone, so nothing is counted down.
        if (it != r.held.end() && --it->second.users == 0) {
            ::close(it->second.fd);
            r.held.erase(it);
        }
    }
    DiskLock(const DiskLock&) = delete;
    DiskLock& operator=(const DiskLock&) = delete;

private:
    std::pair<dev_t, ino_t> id_;
};

} // namespace

bool DiskFiles::Exists(const fs::path& path) const {
    struct stat st {};
    // stat follows links, so a link to a regular file exists here, while a directory or any stat
    // error gives false.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Result<std::unique_ptr<OpenFile>> DiskFiles::Open(const fs::path& path, OpenMode mode) const {
    int flags = O_CLOEXEC | O_NONBLOCK; // a pipe must not hold the program up
    std::string_view failure;
    switch (mode) {
    case OpenMode::Read:
        flags |= O_RDONLY;
        failure = "cannot be opened for reading";
        break;
    case OpenMode::Update:
        flags |= O_RDWR | O_NOFOLLOW;
        failure = "cannot be opened for writing";
        break;
    case OpenMode::Create:
        // The descriptor is write-only, so ReadAt fails on a file opened with Create.
        flags |= O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW;
        failure = "cannot be created";
        break;
    }
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        // With O_NOFOLLOW, open reports a link as the path's last part with ELOOP. Read follows
        // links, so there ELOOP keeps the system's own wording.
        if (errno == ELOOP && mode != OpenMode::Read) {
            return FileError(path, std::string(failure) + " (it is a link to another file)");
        }
        return SystemError(path, failure, errno);
    }
    struct stat st {};
    // The test uses the open descriptor, not the path, so it describes the very file that was
    // opened. If fstat fails, st is still zeroed and the message is the general one.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool directory = S_ISDIR(st.st_mode);
        ::close(fd);
        return FileError(path, std::string(failure) +
                                   (directory ? " (it is a directory)" : " (it is not a file)"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::unique_ptr<OpenFile>(std::make_unique<DiskFile>(fd, path));
}

Status DiskFiles::Rename(const fs::path& from, const fs::path& to) {
    // rename puts the new file in the target's place in one step, but fails if the two paths are
    // on different file systems.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return SystemError(to, "could not be replaced", errno);
    }
    return Ok();
}

Status DiskFiles::Remove(const fs::path& path) {
    // A file that is already gone counts as removed, so a cleanup can be repeated.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return SystemError(path, "could not be removed", errno);
    }
    return Ok();
}

// Flushing a file does not make its directory entry durable; after a create, rename or remove, the
// directory needs its own flush.
Status DiskFiles::SyncDirectory(const fs::path& directory) {
    const fs::path d = directory.empty() ? fs::path(".") : directory;
    const int fd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return SystemError(d, "cannot be opened", errno);
    }
    const int r = ::fsync(fd);
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (r != 0 && error != EINVAL) { // some file systems cannot flush a directory
        return SystemError(d, "could not be flushed to disk", error);
    }
    return Ok();
}

Status DiskFiles::CanChangeEntries(const fs::path& directory) const {
    const fs::path d = directory.empty() ? fs::path(".") : directory;
    // Adding, renaming or removing entries takes both write and search permission on the
    // directory. access() judges by the real user ID, not the effective one.
    if (::access(d.c_str(), W_OK | X_OK) != 0) {
        return SystemError(d, "cannot be changed", errno);
    }
    return Ok();
}

Result<std::unique_ptr<FileLock>> DiskFiles::Lock(const fs::path& path) {
    // flock needs no write access, so a read-only file can be locked too.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return SystemError(path, "cannot be opened for reading", errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileError(path, "cannot be opened for reading (it is not a file)");
    }
    const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
    LockRegistry& r = LockRegistry::Get();
    std::lock_guard guard(r.mutex);
    r.ForgetIfForked();
    // This process already holds the lock, so the new descriptor is dropped and only the count
    // rises. Closing it leaves the registered descriptor's flock in place.
    if (auto it = r.held.find(id); it != r.held.end()) {
        ::close(fd);
        ++it->second.users;
        return std::unique_ptr<FileLock>(std::make_unique<DiskLock>(id));
    }
    // LOCK_NB makes a conflict return at once instead of waiting with the registry's mutex held.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            return FileError(path, "the database is in use by another program");
        }
        return SystemError(path, "cannot be locked", error);
    }
    // The registry owns fd from here on; it must stay open for as long as the lock is to last.
    r.held.emplace(id, LockRegistry::Held{fd, 1});
    return std::unique_ptr<FileLock>(std::make_unique<DiskLock>(id));
}

} // namespace rinkwright
