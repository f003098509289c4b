/*
 * Decides whether this process is the only instance by taking a non-blocking flock on a per-user
 * file. The executable's path becomes a name, the name a path in a private folder, and Acquire
 * turns that path into a lock object with an outcome. The open descriptor is the lock, so the
 * object must live as long as the program is to be guarded.
 */
#include "carvel/app/single_instance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace carvel {

// Just the last extension goes: "/opt/a.b.exe" gives "a.b". A leading dot is part of the name, so
// ".carvel" stays whole.
std::string ApplicationName(const std::string& executablePath) {
    const auto slash = executablePath.find_last_of("/\\");
    std::string name =
        slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

namespace {

// An unset variable and an empty one look alike to the caller, which passes over both.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// A folder the user owns and nobody else may write into: whoever can write there could
// replace the lock file between our look and our open.
bool IsOwnFolder(const std::string& folder) {
    struct stat st {};
    // Mode 0755 passes; 0775 fails on the group's write bit.
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

std::string LockFilePath(const std::string& name) {
    // Only absolute folders: a relative one would put the lock wherever the program
    // was started.
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime.front() == '/') {
        return runtime + "/" + name + ".lock";
    }
    const std::string cache = Environment("XDG_CACHE_HOME");
    if (!cache.empty() && cache.front() == '/') {
        return cache + "/" + name + ".lock";
    }
    const std::string home = Environment("HOME");
    if (!home.empty() && home.front() == '/') {
        return home + "/.cache/" + name + ".lock";
    }
    // Acquire answers this empty path with Unavailable.
    return {};
}

SingleInstanceLock SingleInstanceLock::Acquire(const std::string& lockFile) {
    const auto slash = lockFile.find_last_of('/');
    // The path needs both a folder and a file name, so "carvel.lock" and "/tmp/" are turned down.
    if (lockFile.empty() || slash == std::string::npos || slash + 1 == lockFile.size()) {
        return SingleInstanceLock(-1, Outcome::Unavailable);
    }
    // For "/carvel.lock" the part before the slash is empty, hence the root folder.
    const std::string folder = slash == 0 ? "/" : lockFile.substr(0, slash);
    // The cache folder may not exist yet on a fresh account; its parent is the user's.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return SingleInstanceLock(-1, Outcome::Unavailable);
    }
    if (!IsOwnFolder(folder)) {
        return SingleInstanceLock(-1, Outcome::Unavailable);
    }
    // O_NOFOLLOW refuses a link as the last component, O_NONBLOCK keeps a FIFO from stalling the
    // open, and O_CLOEXEC stops programs started from here inheriting the descriptor and holding
    // the lock after this one exits.
    const int fd = ::open(lockFile.c_str(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        return SingleInstanceLock(-1, Outcome::Unavailable);
    }
    struct stat st {};
    // Checks the file actually opened, not whatever the path names by now.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        ::close(fd);
        return SingleInstanceLock(-1, Outcome::Unavailable);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return SingleInstanceLock(fd, Outcome::Acquired);
    }
    // Saved first because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    return SingleInstanceLock(-1,
                              error == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Unavailable);
}

SingleInstanceLock::SingleInstanceLock(SingleInstanceLock&& other) noexcept
    : fd_(other.fd_), outcome_(other.outcome_) {
    // Leaves the source empty, so its destructor does not close the descriptor and drop the lock.
    other.fd_ = -1;
}

SingleInstanceLock::~SingleInstanceLock() {
    if (fd_ >= 0) {
        // Closing releases the lock; the file itself stays for the next start.
        close(fd_);
    }
}

} // namespace carvel
