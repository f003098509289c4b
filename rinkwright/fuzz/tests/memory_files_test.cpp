// The editing path target loads the teams for its checks only once one of the set's files
// changed, and loads them as they were at the start from StartFiles(): a change the
// watch misses, or a start it gives back wrong, would let a broken save pass unseen.
#include "rinkwright/fuzz/fuzz_support.h"

#include <functional>
#include <gtest/gtest.h>

namespace rinkwright::fuzz {
namespace {

Bytes Of(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// A failed ASSERT_TRUE returns from this helper alone, so the calling test goes on with its next
// statement, the failure already recorded.
void Write(MemoryFiles& files, const std::string& key, std::string_view text,
           OpenMode mode = OpenMode::Update) {
    auto open = files.Open(key, mode);
    ASSERT_TRUE(open);
    ASSERT_TRUE(open.value()->WriteAt(0, Of(text)));
}

struct Case {
    const char* what;
    std::function<void(MemoryFiles&)> change;
    // Whether Written() must be true afterwards. Making, writing or renaming files under names the
    // start did not have leaves it false.
    bool written; // a file there at the start changed
};

// Each case gets its own MemoryFiles filled with the same two files, makes one change, and then
// asks for the start back in both forms: the whole map and the bytes by key.
TEST(MemoryFilesWatch, SeesEveryChangeToAFileThereAtTheStartAndGivesTheStartBack) {
    const std::map<std::string, Bytes> start{{"/set/Akey.db", Of("keys")},
                                             {"/set/Atem.db", Of("teams")}};
    const Case cases[] = {
        {"nothing", [](MemoryFiles&) {}, false},
        {"a read", [](MemoryFiles& f) { ASSERT_TRUE(f.Open("/set/Akey.db", OpenMode::Read)); },
         false},
        {"a write", [](MemoryFiles& f) { Write(f, "/set/Akey.db", "KE"); }, true},
        {"a cut",
         [](MemoryFiles& f) {
             auto open = f.Open("/set/Atem.db", OpenMode::Update);
             ASSERT_TRUE(open);
             ASSERT_TRUE(open.value()->Truncate(1));
         },
         true},
        {"a file made anew over it",
         [](MemoryFiles& f) { Write(f, "/set/Atem.db", "new", OpenMode::Create); }, true},
        {"a new file", [](MemoryFiles& f) { Write(f, "/set/Atem.db.tmp", "x", OpenMode::Create); },
         false},
        {"a new file named as one there in another case",
         [](MemoryFiles& f) { Write(f, "/set/AKEY.DB", "x", OpenMode::Create); }, true},
        {"a new file renamed to a new name",
         [](MemoryFiles& f) {
             // Neither name was there at the start, so neither the write nor the rename may count.
             Write(f, "/set/a.tmp", "x", OpenMode::Create);
             ASSERT_TRUE(f.Rename("/set/a.tmp", "/set/b.tmp"));
         },
         false},
        {"a rename away", [](MemoryFiles& f) { ASSERT_TRUE(f.Rename("/set/Akey.db", "/set/k")); },
         true},
        {"a rename over it",
         [](MemoryFiles& f) {
             // Staging the new file does not count yet. The rename does, because it replaces the
             // bytes of a file of the start.
             Write(f, "/set/a.tmp", "staged", OpenMode::Create);
             ASSERT_TRUE(f.Rename("/set/a.tmp", "/set/Atem.db"));
         },
         true},
        {"a removal", [](MemoryFiles& f) { ASSERT_TRUE(f.Remove("/set/Atem.db")); }, true},
        {"two writes to one file",
         [](MemoryFiles& f) {
             // The start must still read "keys" after the second write: a copy taken again at that
             // point would hold "K1".
             Write(f, "/set/Akey.db", "K1");
             Write(f, "/set/Akey.db", "K2");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFiles files;
        // Filled directly and before Watch(), so these bytes are the start and not a change to it.
        files.files = start;
        files.Watch();
        c.change(files);
        EXPECT_EQ(files.Written(), c.written);
        EXPECT_EQ(files.Changes() > 0, c.written);
        EXPECT_EQ(files.StartFiles(), start);
        // Asks for both keys, so the file the case left alone must be found as well as the changed
        // one.
        for (const auto& [key, bytes] : start) {
            const ByteView was = files.StartBytes(key);
            EXPECT_EQ(Bytes(was.begin(), was.end()), bytes) << key;
        }
        // Restoring must also drop names the case added, since the whole map is compared, and must
        // clear the mark that something was written.
        files.Restore(start);
        EXPECT_FALSE(files.Written());
        EXPECT_EQ(files.files, start);
    }
}

TEST(MemoryFilesWatch, CountsEachChangeSoThatACheckCanTellWhetherAnythingChangedSince) {
    MemoryFiles files;
    files.files = {{"/set/Akey.db", Of("keys")}};
    files.Watch();
    Write(files, "/set/Akey.db", "a");
    // The count is kept to compare with later ones. A new file must leave it equal, while a second
    // write to the file already changed must still raise it, which a plain changed flag could not
    // show.
    const auto once = files.Changes();
    Write(files, "/set/other", "b", OpenMode::Create);
    EXPECT_EQ(files.Changes(), once);
    Write(files, "/set/Akey.db", "c");
    EXPECT_GT(files.Changes(), once);
}

} // namespace
} // namespace rinkwright::fuzz
