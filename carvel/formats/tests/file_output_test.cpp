// Whole-file writes: the bytes arrive exactly, links are replaced and never followed, and
// a failure leaves the old file and no temporary file behind.
#include "carvel/formats/file_output.h"
#include "carvel/testing/dialog_fakes.h"
#include "carvel/testing/temp_dir.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace carvel {
namespace {

namespace fs = std::filesystem;

// The two contents differ in length and in every byte, so a partly overwritten file matches
// neither.
const Bytes kNew = {1, 2, 3, 4, 5, 6, 7, 8, 9};
const Bytes kOld = {0xAA, 0xBB};

// Every name in the folder: a failed or finished write leaves no temporary file.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order; sorting makes the comparisons with literal lists
    // dependable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileOutput, WritesTheBytesWithTheUmasksMode) {
    test::TempDir dir;
    const mode_t previous = umask(027);
    const auto written = WriteFileReplacing((dir / "a.ico").string(), kNew);
    // The umask belongs to the whole process, so it is put back before an ASSERT can leave the
    // test early.
    umask(previous);
    ASSERT_TRUE(written.ok()) << written.error().detail;
    EXPECT_EQ(written->bytes, kNew.size());
    EXPECT_EQ(test::ReadWholeFile(dir / "a.ico"), kNew);
    struct stat st {};
    ASSERT_EQ(stat((dir / "a.ico").c_str(), &st), 0);
    // 0666 without the bits of 027 is 0640. A temporary file left at the private 0600 that mkstemp
    // gives would fail here.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"a.ico"});
}

TEST(FileOutput, ReplacesAFileAndALinkWithoutFollowingTheLink) {
    test::TempDir dir;
    test::TempDir outside;
    test::WriteWholeFile(dir / "plain.ico", kOld);
    test::WriteWholeFile(outside / "victim", kOld);
    // Both link targets lie in a second folder, so a write that followed a link would show up
    // there: as changed bytes in one case, as a newly created file in the other.
    fs::create_symlink(outside / "victim", dir / "link.ico");
    fs::create_symlink(outside / "nothing-yet", dir / "dangling.ico");

    for (const char* name : {"plain.ico", "link.ico", "dangling.ico"}) {
        const auto written = WriteFileReplacing((dir / name).string(), kNew);
        ASSERT_TRUE(written.ok()) << name << ": " << written.error().detail;
        EXPECT_FALSE(fs::is_symlink(dir / name)) << name;
        EXPECT_EQ(test::ReadWholeFile(dir / name), kNew) << name;
    }
    EXPECT_EQ(test::ReadWholeFile(outside / "victim"), kOld);
    EXPECT_FALSE(fs::exists(outside / "nothing-yet"));
    EXPECT_EQ(Names(dir.Path()),
              (std::vector<std::string>{"dangling.ico", "link.ico", "plain.ico"}));
}

TEST(FileOutput, AFailureLeavesTheOldFileAndNoTemporaryFile) {
    test::TempDir dir;
    test::WriteWholeFile(dir / "keep.ico", kOld);
    fs::create_directory(dir / "busy.ico");
    test::WriteWholeFile(dir / "busy.ico" / "inside", kOld);

    // A name taken by a folder that is not empty cannot be replaced.
    const auto onFolder = WriteFileReplacing((dir / "busy.ico").string(), kNew);
    ASSERT_FALSE(onFolder.ok());
    // The new bytes can be written, but a file cannot be renamed over a folder with something in
    // it, so the error comes from the last step.
    EXPECT_EQ(onFolder.error().code, WriteError::RenameFailed);
    EXPECT_FALSE(onFolder.error().message.empty());
    EXPECT_NE(onFolder.error().detail.find("busy.ico"), std::string::npos);

    const auto noFolder = WriteFileReplacing((dir / "missing" / "x.ico").string(), kNew);
    ASSERT_FALSE(noFolder.ok());
    // Without the parent folder there is nowhere to create a file, so this fails before any byte
    // is written.
    EXPECT_EQ(noFolder.error().code, WriteError::CreateFailed);

    // A write that fails halfway (the file-size limit stands in for a full disk).
    const pid_t child = fork();
    // The limit applies to a whole process, and an ordinary process cannot raise a lowered hard
    // limit again, so a child takes it on.
    if (child == 0) {
        // The default action of this signal would kill the child; when ignored, the write returns
        // an error instead.
        signal(SIGXFSZ, SIG_IGN);
        // Four bytes are fewer than the nine of kNew, so the write cannot complete.
        const rlimit limit{4, 4};
        setrlimit(RLIMIT_FSIZE, &limit);
        const auto full = WriteFileReplacing((dir / "keep.ico").string(), kNew);
        // _exit leaves without unwinding, so the child does not destroy its copy of the TempDir
        // while the parent still has to look into the folder. The exit code carries the verdict.
        _exit(!full.ok() && full.error().code == WriteError::WriteFailed ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(test::ReadWholeFile(dir / "keep.ico"), kOld);
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"busy.ico", "keep.ico"}));
}

TEST(FileOutput, ANewFileNeverTakesANameThatIsThere) {
    test::TempDir dir;
    test::TempDir outside;
    test::WriteWholeFile(dir / "taken.ico", kOld);
    fs::create_symlink(outside / "nowhere", dir / "dangling.ico");

    for (const char* name : {"taken.ico", "dangling.ico"}) {
        // A dangling link counts as a taken name, although an existence check that follows links
        // would report nothing there.
        const auto written = WriteNewFile((dir / name).string(), kNew);
        ASSERT_FALSE(written.ok()) << name;
        EXPECT_EQ(written.error().code, WriteError::Exists) << name;
    }
    EXPECT_EQ(test::ReadWholeFile(dir / "taken.ico"), kOld);
    // Creating through the link would have made this file.
    EXPECT_FALSE(fs::exists(outside / "nowhere"));

    const auto fresh = WriteNewFile((dir / "fresh.ico").string(), kNew);
    ASSERT_TRUE(fresh.ok()) << fresh.error().detail;
    EXPECT_EQ(test::ReadWholeFile(dir / "fresh.ico"), kNew);
    EXPECT_EQ(Names(dir.Path()),
              (std::vector<std::string>{"dangling.ico", "fresh.ico", "taken.ico"}));
}

TEST(FileOutput, AFolderTakesPlainNamesOnlyAndReplacesLinksInIt) {
    test::TempDir dir;
    test::TempDir outside;
    test::WriteWholeFile(outside / "victim", kOld);
    fs::create_symlink(outside / "victim", dir / "1.ico");

    OutputFolder folder(dir.Path().string());
    ASSERT_TRUE(folder.ok());
    // This name is a link to the victim outside; as with whole paths, the link itself has to be
    // replaced.
    ASSERT_TRUE(folder.Write("1.ico", kNew).ok());
    ASSERT_TRUE(folder.Write("2.ico", kOld).ok());
    // Empty and dot names, and names with a slash, are refused, which keeps writes inside the
    // opened folder.
    for (const char* bad : {"", ".", "..", "../escape.ico", "sub/x.ico"}) {
        const auto refused = folder.Write(bad, kNew);
        ASSERT_FALSE(refused.ok()) << bad;
        EXPECT_EQ(refused.error().code, WriteError::CreateFailed) << bad;
    }

    EXPECT_FALSE(fs::is_symlink(dir / "1.ico"));
    EXPECT_EQ(test::ReadWholeFile(dir / "1.ico"), kNew);
    EXPECT_EQ(test::ReadWholeFile(dir / "2.ico"), kOld);
    EXPECT_EQ(test::ReadWholeFile(outside / "victim"), kOld);
    // Where "../escape.ico" would have landed had it been resolved against the folder.
    EXPECT_FALSE(fs::exists(dir.Path().parent_path() / "escape.ico"));
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"1.ico", "2.ico"}));

    // A path that names a regular file does not open as a folder.
    EXPECT_FALSE(OutputFolder((dir / "1.ico").string()).ok());
}

} // namespace
} // namespace carvel
