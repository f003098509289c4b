/*
 * Exercises the single-instance lock on POSIX systems: how its name and path are derived, who gets
 * it, and when it is unavailable. A lock attempt has three outcomes that matter here: acquired,
 * held by another instance, or unavailable, in which case the program may still run. Since holding
 * must be seen across processes, a forked child takes the lock and reports through a pipe, and
 * killing it stands for a crash. Environment variables are changed through a helper that puts them
 * back.
 */
#include "carvel/app/single_instance.h"
#include "carvel/testing/dialog_fakes.h"
#include "carvel/testing/temp_dir.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace carvel {
namespace {

TEST(SingleInstance, NameIsTheExecutablesFileNameWithoutExtension) {
    EXPECT_EQ(ApplicationName("/usr/local/bin/carvel"), "carvel");
    // Both kinds of slash separate folders, also on this platform.
    EXPECT_EQ(ApplicationName("C:\\Programs\\Carvel.exe"), "Carvel");
    EXPECT_EQ(ApplicationName("./build/app/carvel.bin"), "carvel");
    EXPECT_EQ(ApplicationName("carvel"), "carvel");
}

// A child process that takes the lock, tells the parent, and then waits to be killed.
class LockHolder {
public:
    explicit LockHolder(const std::string& lockFile) {
        int fds[2];
        // Without a pipe no child is started: pid_ stays -1 and Acquired() answers false.
        if (pipe(fds) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const auto lock = SingleInstanceLock::Acquire(lockFile);
            const char verdict = lock.Result() == SingleInstanceLock::Outcome::Acquired ? 'y' : 'n';
            [[maybe_unused]] const auto written = write(fds[1], &verdict, 1);
            // The child must not leave the constructor, or it would go on running the tests as a
            // second copy. Waiting here also keeps `lock` in scope, and so held, until the kill.
            for (;;) {
                pause();
            }
        }
        // With the parent's copy of the write end closed, read() returns 0 if the child dies
        // before it reports, instead of blocking forever. Otherwise it waits for the verdict, so
        // the attempt is over when the constructor returns.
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
            // Waiting makes sure the process is gone, and its lock with it, before the next
            // attempt. Resetting pid_ makes a second call, such as the destructor's, do nothing.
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
        // Asks for more than a failure: the lock must be reported as held, which is distinct from
        // Unavailable.
        EXPECT_TRUE(here.AnotherInstanceRuns());
    }
    first.Kill();
    // The lock file is still there, but nobody holds it any more.
    const auto afterCrash = SingleInstanceLock::Acquire(lockFile);
    EXPECT_EQ(afterCrash.Result(), SingleInstanceLock::Outcome::Acquired);
    // Now this process is the holder, and a child is the one turned away.
    LockHolder third(lockFile);
    EXPECT_FALSE(third.Acquired());
}

// Sets environment variables for one test and restores them after.
class ScopedEnvironment {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied before the change, because setenv() and unsetenv() may
        // invalidate the pointer from getenv(). An empty optional records that the variable was
        // not set.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        // Undone in reverse, so a name set twice ends up with its first saved value.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(SingleInstance, TheLockLivesInAFolderOfTheUsersOwnNeverInTheSharedTemporaryFolder) {
    struct Case {
        const char* runtime;
        const char* cache;
        const char* home;
        std::string expected;
    };
    // The runtime folder comes first, then the cache folder, then .cache under the home folder. An
    // empty or relative value counts as not set: "relative" and "also/relative" both fall through
    // to /home/u/.cache. With nothing to go by, the path is empty.
    const Case cases[] = {
        {"/run/user/1000", "/home/u/.c", "/home/u", "/run/user/1000/carvel.lock"},
        {nullptr, "/home/u/.c", "/home/u", "/home/u/.c/carvel.lock"},
        {"", nullptr, "/home/u", "/home/u/.cache/carvel.lock"},
        {"relative", "also/relative", "/home/u", "/home/u/.cache/carvel.lock"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        ScopedEnvironment env;
        env.Set("XDG_RUNTIME_DIR", c.runtime);
        env.Set("XDG_CACHE_HOME", c.cache);
        env.Set("HOME", c.home);
        EXPECT_EQ(LockFilePath("carvel"), c.expected) << (c.runtime ? c.runtime : "(unset)");
    }
    // The empty path from the last case leads to Unavailable, not to an error.
    const auto none = SingleInstanceLock::Acquire("");
    EXPECT_EQ(none.Result(), SingleInstanceLock::Outcome::Unavailable);
}

TEST(SingleInstance, AMissingCacheFolderIsCreatedForTheUserAlone) {
    test::TempDir dir;
    const auto folder = dir / "cache";
    const auto lock = SingleInstanceLock::Acquire((folder / "carvel.lock").string());
    EXPECT_EQ(lock.Result(), SingleInstanceLock::Outcome::Acquired);
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: full access for the owner,
    // none for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// What another user could prepare: a link in the lock's place, a folder everybody may
// write to, a lock file of someone else. None stops the program or is written through.
TEST(SingleInstance, ALockThatCannotBeTrustedIsNotUsedAndNothingIsCreatedThroughALink) {
    test::TempDir dir;
    const auto own = dir / "own";
    std::filesystem::create_directory(own);
    // Set explicitly so that the umask has no say and the folder itself gives no reason for a
    // refusal; what is wrong must be the entry inside it.
    std::filesystem::permissions(own, std::filesystem::perms::owner_all);
    std::filesystem::create_symlink(dir / "target", own / "linked.lock");
    std::filesystem::create_directory(own / "folder.lock");

    const auto shared = dir / "shared";
    std::filesystem::create_directory(shared);
    // create_directory() is subject to the umask, so write access for everybody has to be set
    // afterwards.
    std::filesystem::permissions(shared, std::filesystem::perms::all);

    for (const auto& path : {own / "linked.lock", own / "folder.lock", shared / "carvel.lock"}) {
        const auto lock = SingleInstanceLock::Acquire(path.string());
        EXPECT_EQ(lock.Result(), SingleInstanceLock::Outcome::Unavailable) << path;
        EXPECT_FALSE(lock.AnotherInstanceRuns()) << path;
    }
    // The link points to a file that does not exist; opening it with creation allowed would have
    // made that file.
    EXPECT_FALSE(std::filesystem::exists(dir / "target"));
    EXPECT_FALSE(std::filesystem::exists(shared / "carvel.lock"));

    // A lock file that belongs to somebody else (only root can make one here).
    const auto foreign = own / "foreign.lock";
    test::WriteWholeFile(foreign, {});
    if (getuid() != 0 || chown(foreign.c_str(), 65534, 65534) != 0) {
        GTEST_SKIP() << "cannot give a file to another user";
    }
    const auto lock = SingleInstanceLock::Acquire(foreign.string());
    EXPECT_EQ(lock.Result(), SingleInstanceLock::Outcome::Unavailable);
}

TEST(SingleInstance, AnUnwritableLockPlaceDoesNotStopTheProgram) {
    // Below a plain file no folder can be made, not even by root.
    test::TempDir dir;
    test::WriteWholeFile(dir / "plain", {});
    const auto lock =
        SingleInstanceLock::Acquire((dir / "plain" / "cache" / "carvel.lock").string());
    EXPECT_EQ(lock.Result(), SingleInstanceLock::Outcome::Unavailable);
    EXPECT_FALSE(lock.AnotherInstanceRuns());
}

} // namespace
} // namespace carvel
