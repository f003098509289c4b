// Saving onto a full disk: the write fails, the file that was there keeps every byte,
// no temporary file stays behind, and the user is told. A disk with no block left
// takes not even the file header.
#include "carvel/images/bmp_file.h"
#include "carvel/images/ico_file.h"
#include "carvel/testing/format_support.h"
#include "carvel/testing/full_filesystem.h"
#include "carvel/testing/recording_messages.h"

#include <functional>
#include <gtest/gtest.h>

namespace carvel {
namespace {

using test::Message;
using test::RecordingMessages;

// 48 x 48 at 32 bits: a block of some 9.6 KB, more than a full disk has room for.
IconSet LargeSet() {
    IconSet set = MakeUntitledSet();
    IconImage image;
    image.block = test::IconBlock(
        48, 48, 32, {}, [](int x, int y) { return 0xFF000000u | static_cast<unsigned>(x * y); });
    EXPECT_TRUE(LinkIconImage(image));
    set.images.push_back(std::move(image));
    return set;
}

struct SaveCase {
    const char* what;
    const char* name;
    std::function<bool(const IconSet&, const std::string&, IMessageSink&)> save;
    const char* message;
};

TEST(FullDiskSave, LeavesTheOldFileByteForByteAndSaysSo) {
    const SaveCase cases[] = {
        {"icon", "old.ico",
         [](const IconSet& set, const std::string& path, IMessageSink& m) {
             return WriteIcoFile(set, path, m);
         },
         "写图标文件头时出错!"},
        {"bitmap", "old.bmp",
         [](const IconSet& set, const std::string& path, IMessageSink& m) {
             return SaveImageAsBmp(path, set.images.front(), m);
         },
         "写位图文件头出错!"},
    };
    const IconSet set = LargeSet();
    for (const auto& c : cases) {
        test::FullFilesystem disk;
        if (!disk.Mounted()) {
            GTEST_SKIP() << disk.Why();
        }
        Bytes old(3000);
        for (std::size_t i = 0; i < old.size(); ++i) {
            old[i] = static_cast<std::uint8_t>(i * 7);
        }
        const std::string path = disk.Write(c.name, old);
        ASSERT_TRUE(disk.Fill()) << c.what;

        RecordingMessages log;
        EXPECT_FALSE(c.save(set, path, log)) << c.what;
        EXPECT_EQ(log.shown, (std::vector<Message>{{c.message, path}})) << c.what;
        EXPECT_EQ(test::LoadFile(path), old) << c.what;
        EXPECT_EQ(disk.Names(), (std::vector<std::string>{"filler", c.name}))
            << c.what << ": the temporary file is gone";
    }
}

TEST(FullDiskSave, TheSameSaveSucceedsOnceThereIsRoom) {
    test::FullFilesystem disk;
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.Why();
    }
    const std::string path = disk.Write("old.ico", Bytes(100, 1));
    const IconSet set = LargeSet();
    RecordingMessages log;
    EXPECT_TRUE(WriteIcoFile(set, path, log));
    EXPECT_TRUE(log.shown.empty());
    EXPECT_EQ(test::LoadFile(path), SerializeIco(set));
    EXPECT_EQ(disk.Names(), (std::vector<std::string>{"old.ico"}));
}

} // namespace
} // namespace carvel
