#include "carvel/app/single_instance.h"
#include "carvel/testing/dialog_fakes.h"
#include "carvel/testing/temp_dir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace carvel {
namespace {

TEST(SingleInstance, NameIsTheExecutablesFileNameWithoutExtension) {
    EXPECT_EQ(ApplicationName("/usr/local/bin/carvel"), "carvel");
    EXPECT_EQ(ApplicationName("C:\\Programs\\Carvel.exe"), "Carvel");
    EXPECT_EQ(ApplicationName("./build/app/carvel.bin"), "carvel");
    EXPECT_EQ(ApplicationName("carvel"), "carvel");
}

// A child process that takes the lock, tells the parent, and then waits to be killed.
class LockHolder {
public:
    explicit LockHolder(const std::string& lockFile) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const auto lock = SingleInstanceLock::Acquire(lockFile);
            const char verdict = lock.Result() == SingleInstanceLock::Outcome::Acquired ? 'y' : 'n';
            [[maybe_unused]] const auto written = write(fds[1], &verdict, 1);
            for (;;) {
                pause();
            }
        }
        close(fds[1]);
        char verdict = 0;
        if (read(fds[0], &verdict, 1) == 1) {
            acquired_ = verdict == 'y';
        }
        close(fds[0]);
    }
    ~LockHolder() { Kill(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool Acquired() const { return acquired_; }
    // SIGKILL: the holder gets no chance to clean up, as in a crash.
    void Kill() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    bool acquired_ = false;
};

TEST(SingleInstance, ASecondProcessIsTurnedAwayUntilTheFirstDies) {
    test::TempDir dir;
    const std::string lockFile = (dir / "carvel.lock").string();

    LockHolder first(lockFile);
    ASSERT_TRUE(first.Acquired());
    {
        LockHolder second(lockFile);
        EXPECT_FALSE(second.Acquired());
        const auto here = SingleInstanceLock::Acquire(lockFile);
        EXPECT_TRUE(here.AnotherInstanceRuns());
    }
    first.Kill();
    // The lock file is still there, but nobody holds it any more.
    const auto afterCrash = SingleInstanceLock::Acquire(lockFile);
    EXPECT_EQ(afterCrash.Result(), SingleInstanceLock::Outcome::Acquired);
    LockHolder third(lockFile);
    EXPECT_FALSE(third.Acquired());
}

TEST(SingleInstance, AnUnwritableLockPlaceDoesNotStopTheProgram) {
    const auto lock = SingleInstanceLock::Acquire("/nonexistent-dir/carvel.lock");
    EXPECT_EQ(lock.Result(), SingleInstanceLock::Outcome::Unavailable);
    EXPECT_FALSE(lock.AnotherInstanceRuns());
}

} // namespace
} // namespace carvel
