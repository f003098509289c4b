#include "carvel/app/single_instance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace carvel {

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

std::string LockFilePath(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] != '\0') {
        return std::string(runtime) + "/" + name + ".lock";
    }
    return "/tmp/" + name + "-" + std::to_string(getuid()) + ".lock";
}

SingleInstanceLock SingleInstanceLock::Acquire(const std::string& lockFile) {
    const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return SingleInstanceLock(-1, Outcome::Unavailable);
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return SingleInstanceLock(fd, Outcome::Acquired);
    }
    const int error = errno;
    close(fd);
    return SingleInstanceLock(-1,
                              error == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Unavailable);
}

SingleInstanceLock::SingleInstanceLock(SingleInstanceLock&& other) noexcept
    : fd_(other.fd_), outcome_(other.outcome_) {
    other.fd_ = -1;
}

SingleInstanceLock::~SingleInstanceLock() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

} // namespace carvel
