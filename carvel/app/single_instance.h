// Only one copy of the program runs at a time. The lock is an exclusive flock() on a
// file named after the program: the kernel drops it when the holder exits or dies, so
// a crashed instance never blocks the next start.
#pragma once

#include <optional>
#include <string>

namespace carvel {

// The executable's file name without directory and extension ("carvel").
std::string ApplicationName(const std::string& executablePath);

// Where the lock of `name` lives: the user's runtime directory when it has one, else
// the temporary directory with the user id in the name so that users do not meet.
std::string LockFilePath(const std::string& name);

class SingleInstanceLock {
public:
    enum class Outcome {
        Acquired,      // this is the only instance
        HeldElsewhere, // another instance holds the lock
        Unavailable,   // no lock could be taken at all (the program runs unguarded)
    };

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
