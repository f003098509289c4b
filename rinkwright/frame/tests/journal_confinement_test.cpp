// A league folder can come from anyone, journal included. Whatever a journal says, opening
// the set writes nothing outside the set's own files, and the one other folder an
// unfinished "Use as default" may write is the default set the user confirms.
#include "rinkwright/frame/records/default_set_names.h"
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/frame/records/journal.h"
#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/frame/records/whole_files.h"
#include "rinkwright/testing/crafted_journal.h"
#include "rinkwright/testing/set_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace rinkwright {
namespace {

namespace fs = std::filesystem;
using testing::DefaultSetJournal;
using testing::FirstLayoutEntry;
using testing::FirstLayoutJournal;
using testing::ReadBytes;
using testing::SealedJournal;
using testing::TempDir;
using testing::WriteBytes;

Bytes Raw(std::initializer_list<std::uint8_t> body) {
    return SealedJournal(Bytes(body));
}

// A symbolic link, where the system lets a test make one (Wine does not).
bool MakeLink(const fs::path& target, const fs::path& link) {
    std::error_code ec;
    fs::create_symlink(target, link, ec);
    return !ec;
}

// Every file under `root` with its bytes; a link as the path it leads to.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> all;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = Utf8FromPath(fs::relative(entry.path(), root).generic_u8string());
        if (entry.is_symlink()) {
            all[name] = "-> " + Utf8FromPath(fs::read_symlink(entry.path()));
        } else if (entry.is_regular_file()) {
            const Bytes b = ReadBytes(entry.path());
            all[name] = std::string(b.begin(), b.end());
        }
    }
    return all;
}

class CraftedJournal : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(setDir);
        fs::create_directories(outside);
        fs::create_directories(defaults);
        for (SetFile f : kAllSetFiles) {
            WriteBytes(setDir / ("ABCDE" + SetFileName(f)), Bytes(16, 0x11));
        }
        WriteBytes(setDir / "OTHERkey.db", Bytes(16, 0x22)); // another set in the same folder
        WriteBytes(outside / "victim.txt", Bytes{'k', 'e', 'e', 'p'});
        WriteBytes(outside / "key.db.new", Bytes{'n', 'e', 'w'});
        WriteBytes(outside / "key.db", Bytes{'o', 'l', 'd'});
        for (const DefaultSetName& d : kDefaultSetNames) {
            WriteBytes(defaults / std::string(d.name), Bytes{'d', 'e', 'f'});
            WriteBytes(defaults / (std::string(d.name) + ".new"), Bytes{'n', 'e', 'w'});
        }
    }

    // Opens the set with `journal` beside it; the answer to a default set is `answer`.
    Status Open(const Bytes& journal, std::optional<DefaultSetAnswer> answer = std::nullopt) {
        WriteBytes(setDir / "ABCDEwal.jnl", journal);
        set.emplace(files, Utf8FromPath(setDir / "ABCDE"));
        if (answer) {
            set->ConfirmDefaultSetWith([this, answer](const fs::path& folder) {
                asked = folder;
                return *answer;
            });
        }
        return set->Prepare();
    }

    TempDir root;
    fs::path setDir = root / "league";
    fs::path outside = root / "outside";
    fs::path defaults = root / "default";
    DiskFiles files;
    std::optional<SetFiles> set;
    std::optional<fs::path> asked;
};

TEST_F(CraftedJournal, IsSetAsideWholeAndNothingOutsideTheSetChanges) {
    const std::string victim = Utf8FromPath(outside / "victim.txt");
    struct Case {
        const char* what;
        std::function<Bytes()> journal;
        std::function<bool()> prepare = {}; // false: the case cannot be set up here
    };
    const std::vector<Case> cases = {
        {"a name climbing out of the folder",
         [] {
             return FirstLayoutJournal({{1, "../outside/victim.txt", ""}});
         }},
        {"an absolute path",
         [&] {
             return FirstLayoutJournal({{1, victim, ""}, {2, victim, ""}});
         }},
        {"the file of another set's prefix",
         [] {
             return FirstLayoutJournal({{1, "OTHERkey.db", ""}});
         }},
        {"a set file's name after a real entry",
         [&] {
             return FirstLayoutJournal({{1, "ABCDEkey.db", ""}, {1, victim, ""}});
         }},
        {"a rename onto a file that is no default set's",
         [&] {
             return FirstLayoutJournal({{3, Utf8FromPath(outside / "victim.txt.new"), victim}});
         }},
        {"a rename whose staging file is elsewhere",
         [&] {
             return FirstLayoutJournal({{3, victim, Utf8FromPath(outside / "key.db")}});
         }},
        {"a symbolic link named like a set file",
         [&] {
             return Raw({'R', 'W', 'J', '2', 0, 0, 1, 0, 0, 0, 1, 0,   7,  0,
                         0,   0,   0,   0,   0, 0, 0, 2, 0, 0, 0, 'h', 'i'});
         },
         [&] {
             fs::remove(setDir / "ABCDEtem.db");
             return MakeLink(outside / "victim.txt", setDir / "ABCDEtem.db");
         }},
        {"a file index no set has",
         [] {
             return Raw({'R', 'W', 'J', '2', 0, 0, 1, 0, 0, 0, 1, 0, 40,
                         0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0});
         }},
        {"a place that is none of the set's",
         [] {
             return Raw({'R', 'W', 'J', '2', 0, 0, 1, 0, 0, 0, 1, 9, 0,
                         0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0});
         }},
        {"a write far past the end of a set file",
         [] {
             return Raw({'R', 'W', 'J', '2', 0, 0, 1, 0, 0, 0, 1, 0, 0,
                         0,   0,   0,   0,   0, 0, 0, 1, 1, 0, 0, 0, 'x'});
         }},
        {"a default set in a folder that holds none", [&] { return DefaultSetJournal(outside); }},
        {"a default set's folder given relative", [&] { return DefaultSetJournal("../default"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on the same starting files.
        set.reset();
        fs::remove_all(root.path());
        fs::create_directories(root.path());
        SetUp();
        if (c.prepare && !c.prepare()) {
            continue; // no links on this system: nothing for a journal to follow
        }
        const auto before = Snapshot(root.path());
        const Status opened = Open(c.journal(), DefaultSetAnswer::Complete);
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        const std::vector<std::string> notices = set->TakeNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find("was not applied"), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find("ABCDEwal.jnl.refused"), std::string::npos) << notices[0];
        auto after = Snapshot(root.path());
        // The journal moved aside, under a name that is never replayed, and that is all.
        ASSERT_EQ(after.count("league/ABCDEwal.jnl.refused"), 1u);
        after.erase("league/ABCDEwal.jnl.refused");
        auto expected = before;
        expected.erase("league/ABCDEwal.jnl");
        EXPECT_EQ(after, expected);
        // The set works, and opens again without a word.
        EXPECT_TRUE(set->ReadAll(SetFile::Key).ok());
        set.reset();
        set.emplace(files, Utf8FromPath(setDir / "ABCDE"));
        EXPECT_TRUE(set->Prepare().ok());
        EXPECT_TRUE(set->TakeNotices().empty());
    }
}

TEST_F(CraftedJournal, ADefaultSetIsCompletedOnlyInTheFolderTheUserConfirms) {
    const Bytes journal = DefaultSetJournal(fs::absolute(defaults));
    const auto before = Snapshot(root.path());

    // Nobody to ask (the command line without its option): nothing happens, the journal waits.
    Status waited = Open(journal);
    ASSERT_FALSE(waited.ok());
    EXPECT_NE(waited.error().message.find("has not been confirmed"), std::string::npos);
    EXPECT_NE(waited.error().message.find(Utf8FromPath(fs::absolute(defaults))), std::string::npos);
    auto waiting = Snapshot(root.path());
    EXPECT_EQ(waiting.erase("league/ABCDEwal.jnl"), 1u); // kept for when it is confirmed
    EXPECT_EQ(waiting, before);
    EXPECT_FALSE(set->ReadAll(SetFile::Key).ok()); // the set cannot be used meanwhile
    set.reset();

    // Declined: set aside, the default set as it was.
    ASSERT_TRUE(Open(journal, DefaultSetAnswer::SetAside).ok());
    ASSERT_TRUE(asked);
    EXPECT_TRUE(fs::equivalent(*asked, defaults));
    EXPECT_EQ(set->TakeNotices().size(), 1u);
    EXPECT_EQ(ReadBytes(defaults / "key.db"), (Bytes{'d', 'e', 'f'}));
    EXPECT_TRUE(fs::exists(setDir / "ABCDEwal.jnl.refused"));
    set.reset();

    // Confirmed: every staged file replaces its default-set file, in that folder only.
    ASSERT_TRUE(Open(journal, DefaultSetAnswer::Complete).ok());
    EXPECT_TRUE(set->TakeNotices().empty());
    for (const DefaultSetName& d : kDefaultSetNames) {
        EXPECT_EQ(ReadBytes(defaults / std::string(d.name)), (Bytes{'n', 'e', 'w'})) << d.name;
        EXPECT_FALSE(fs::exists(defaults / (std::string(d.name) + ".new")));
    }
    EXPECT_EQ(ReadBytes(outside / "key.db"), (Bytes{'o', 'l', 'd'}));
    EXPECT_FALSE(fs::exists(setDir / "ABCDEwal.jnl"));
}

TEST(SetTransaction, RefusesToWriteThroughALinkNamedLikeASetFile) {
    TempDir dir;
    fs::create_directories(dir / "set");
    WriteBytes(dir / "victim", Bytes(8, 1));
    WriteBytes(dir / "set" / "ABCDEkey.db", Bytes(8, 0));
    if (!MakeLink(dir / "victim", dir / "set" / "ABCDEtem.db")) {
        GTEST_SKIP() << "this system makes no symbolic links";
    }
    DiskFiles files;
    const SetFiles set(files, Utf8FromPath(dir / "set" / "ABCDE"));
    ASSERT_TRUE(set.ReadAll(SetFile::Team).ok()); // reading through it is harmless
    SetTransaction tx = set.Begin();
    ASSERT_TRUE(tx.Write(SetFile::Key, 1, Bytes{9}).ok());
    ASSERT_TRUE(tx.Write(SetFile::Team, 1, Bytes{9}).ok());
    const Status st = tx.Commit();
    ASSERT_FALSE(st.ok());
    EXPECT_NE(st.error().message.find("it is a link to another file"), std::string::npos)
        << st.error().message;
    EXPECT_EQ(ReadBytes(dir / "victim"), Bytes(8, 1));
    EXPECT_EQ(ReadBytes(dir / "set" / "ABCDEkey.db"), Bytes(8, 0)); // nothing of it landed
    EXPECT_FALSE(fs::exists(dir / "set" / "ABCDEwal.jnl"));
    // Nor does a staging file planted as a link lead a whole-file copy out.
    ASSERT_TRUE(MakeLink(dir / "victim", dir / "set" / "ABCDEkey.tmp.new"));
    EXPECT_FALSE(set.TakeWorkingCopy(SetFile::Key).ok());
    EXPECT_EQ(ReadBytes(dir / "victim"), Bytes(8, 1));
}

} // namespace
} // namespace rinkwright
