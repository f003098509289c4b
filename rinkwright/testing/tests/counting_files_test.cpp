// The counting file layer the benchmarks read their bytes written and flushes from.
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/testing/counting_files.h"
#include "rinkwright/testing/set_fixture.h"

#include <gtest/gtest.h>

namespace rinkwright::testing {
namespace {

TEST(CountingFiles, CountsWhatReachesTheDiskAndPassesOrHoldsBackFlushes) {
    struct Case {
        Flushes flushes;
        std::uint64_t passed;
        std::uint64_t held;
    };
    // A whole-file write flushes the new file and then the folder.
    for (const Case c : {Case{Flushes::Passed, 2, 0}, Case{Flushes::Skipped, 0, 2}}) {
        TempDir dir;
        DiskFiles disk;
        CountingFiles counted(disk, c.flushes);
        const Bytes ten(10, 0x41);
        ASSERT_TRUE(counted.WriteAll(dir / "a.db", ten).ok());
        ASSERT_TRUE(counted.WriteAt(dir / "a.db", 4, ByteView(ten).first(3)).ok());
        EXPECT_EQ(counted.Counts().bytes, 13u);
        EXPECT_EQ(counted.Counts().writes, 2u);
        EXPECT_EQ(counted.Counts().flushes, c.passed);
        EXPECT_EQ(counted.Counts().skippedFlushes, c.held);
        // What was counted is what the disk holds.
        auto back = disk.ReadAll(dir / "a.db");
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(*back, ten);
        // A write that fails is not counted.
        EXPECT_FALSE(counted.WriteAt(dir / "missing.db", 1, ten).ok());
        EXPECT_EQ(counted.Counts().bytes, 13u);
    }
}

} // namespace
} // namespace rinkwright::testing
