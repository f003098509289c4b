// Only one copy of the program runs at a time. The lock is an exclusive flock() on a
// file named after the program: the kernel drops it when the holder exits or dies, so
// a crashed instance never blocks the next start. The file lives in a folder only the
// user owns, so that nobody else can hold it (and keep the program from starting) or
// put a link in its place (and have the program create a file where the link points).
#pragma once

#include <optional>
#include <string>

namespace carvel {

// The executable's file name without directory and extension ("carvel").
std::string ApplicationName(const std::string& executablePath);

// Where the lock of `name` lives: "NAME.lock" in the user's runtime directory
// (XDG_RUNTIME_DIR) when it has one, else in the user's cache folder (XDG_CACHE_HOME,
// else ~/.cache). Never a folder shared with other users. Empty when no such folder is
// known (the program then runs unguarded).
std::string LockFilePath(const std::string& name);

class SingleInstanceLock {
public:
    enum class Outcome {
        Acquired,      // this is the only instance
        HeldElsewhere, // another instance holds the lock
        Unavailable,   // no lock could be taken at all (the program runs unguarded)
    };

    // Takes the lock. The folder is created (mode 0700) when missing; a folder or a lock
    // file that is not the user's own, a folder others may write to, or a lock file
    // that is a link or not a plain file is not trusted: the lock is Unavailable and
    // the program runs unguarded, without a word, rather than refusing to start.
    static SingleInstanceLock Acquire(const std::string& lockFile);

    SingleInstanceLock(SingleInstanceLock&& other) noexcept;
    SingleInstanceLock& operator=(SingleInstanceLock&&) = delete;
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
    ~SingleInstanceLock();

    Outcome Result() const { return outcome_; }
    bool AnotherInstanceRuns() const { return outcome_ == Outcome::HeldElsewhere; }

private:
    SingleInstanceLock(int fd, Outcome outcome) : fd_(fd), outcome_(outcome) {}
    int fd_ = -1;
    Outcome outcome_ = Outcome::Unavailable;
};

} // namespace carvel
