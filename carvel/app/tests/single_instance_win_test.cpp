// The named mutex: a second holder of the same name is turned away while the first
// lives, and the name is free again as soon as it is gone.
#include "carvel/app/single_instance.h"

#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace carvel {
namespace {

std::string UniqueName(const std::string& base) {
    return base + "-" + std::to_string(GetCurrentProcessId());
}

TEST(SingleInstance, NameIsTheExecutablesFileNameWithoutExtension) {
    EXPECT_EQ(ApplicationName("C:\\Programs\\Carvel.exe"), "Carvel");
    EXPECT_EQ(ApplicationName("D:/tools/carvel.exe"), "carvel");
    EXPECT_EQ(LockFilePath("carvel"), "carvel");
}

TEST(SingleInstance, ASecondHolderIsTurnedAwayUntilTheFirstIsGone) {
    // Chinese in the name: the mutex is named in UTF-16, not through the ANSI code page.
    for (const std::string& name : {UniqueName("carvel"), UniqueName("\xE5\x9B\xBE\xE6\xA0\x87")}) {
        {
            auto first = SingleInstanceLock::Acquire(name);
            ASSERT_EQ(first.Result(), SingleInstanceLock::Outcome::Acquired) << name;
            const auto second = SingleInstanceLock::Acquire(name);
            EXPECT_TRUE(second.AnotherInstanceRuns()) << name;
            // Moving the lock keeps it held.
            const SingleInstanceLock moved(std::move(first));
            EXPECT_TRUE(SingleInstanceLock::Acquire(name).AnotherInstanceRuns()) << name;
        }
        EXPECT_EQ(SingleInstanceLock::Acquire(name).Result(), SingleInstanceLock::Outcome::Acquired)
            << name;
    }
}

TEST(SingleInstance, ANameTheNamespaceRefusesLeavesTheProgramUnguarded) {
    EXPECT_EQ(SingleInstanceLock::Acquire("").Result(), SingleInstanceLock::Outcome::Unavailable);
    EXPECT_EQ(SingleInstanceLock::Acquire("no\\such\\namespace").Result(),
              SingleInstanceLock::Outcome::Unavailable);
}

} // namespace
} // namespace carvel
