// The command line at the edges of a set: a league folder that arrives with a crafted
// journal, a folder that already holds a league, and a set one of whose files cannot be
// written. Whatever happens, nothing outside the set changes, and a refusal changes
// nothing at all.

#include "rinkwright/frame/records/default_set_names.h"
#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/testing/crafted_journal.h"
#include "rinkwright/testing/program_fixture.h"
#include "rinkwright/testing/run_program.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace rinkwright {
namespace {

namespace fs = std::filesystem;

// Runs the command-line program against folders made for the test and judges it by exit code,
// printed text and the bytes left on disk. Each CliEdges test starts from the fixture's new
// league, default set and outside folder, takes a Snapshot, runs commands through Cli and compares
// a later Snapshot with the first. A refusal has to leave the two equal, while a permitted change
// has to be exactly the expected one. Cli itself checks only that the run reported no failure; the
// exit code is left to the caller.
testing::ProgramRun Cli(const std::vector<std::string>& args) {
    testing::ProgramRun run = testing::RunProgram(PathFromUtf8(RINKWRIGHT_CLI), args);
    EXPECT_EQ(run.failure, "");
    return run;
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as an empty
// string, so an absent file looks the same as an empty one here.
std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file under `root` with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> all;
    // Only regular files are recorded, so a new empty folder does not show. Keys are relative to
    // the root with forward slashes, which lets two different roots be compared and lets tests
    // name entries such as "league/EDGESwal.jnl" on any platform.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            all[Utf8FromPath(fs::relative(entry.path(), root).generic_u8string())] =
                Contents(entry.path());
        }
    }
    return all;
}

// An existing file is truncated and rewritten in place, so on POSIX it keeps its permission bits.
// The read-only test relies on this when it restores the set between runs.
void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// A journal of the first layout that writes "owned" at the start of `path`.
std::string WriteJournal(const std::string& path) {
    return testing::AsText(testing::FirstLayoutJournal({{1, path, ""}}));
}

class CliEdges : public ::testing::Test {
protected:
    void SetUp() override {
        league = dir.Path() / "league";
        defaults = dir.Path() / "default";
        outside = dir.Path() / "outside";
        fs::create_directories(outside);
        // Only the outside folder exists by now; the command has to make the league and default
        // folders itself. If it fails, the assertion leaves SetUp and the test body is not run.
        ASSERT_EQ(Cli({"new-league", Utf8FromPath(league), "--prefix", "EDGES", "--seed", "4",
                       "--games-played", "20", "--default-set", Utf8FromPath(defaults)})
                      .exitCode,
                  0);
        key = Utf8FromPath(league / "EDGESkey.db");
        // The victim lies under the same temporary root as the league, so a Snapshot of that root
        // shows any write to it.
        Write(outside / "victim.txt", "keep");
    }

    ui::testing::TempDirectory dir;
    fs::path league;
    fs::path defaults;
    fs::path outside;
    std::string key;
};

TEST_F(CliEdges, ACraftedJournalIsSetAsideAndTheCommandGoesOn) {
    // Three ways to name a file that is not the set's: climbing out by a relative path, an
    // absolute path, and another prefix inside the league folder itself.
    const std::vector<std::string> paths = {"../outside/victim.txt",
                                            Utf8FromPath(outside / "victim.txt"), "OTHERkey.db"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Write(league / "EDGESwal.jnl", WriteJournal(path));
        // Taken after the journal is planted, so the journal is part of the starting state and has
        // to be taken out of the expected state below.
        const auto before = Snapshot(dir.Path());
        const testing::ProgramRun dump = Cli({"dump", key, "--team", "1"});
        EXPECT_EQ(dump.exitCode, 0) << dump.err;
        EXPECT_NE(dump.err.find("was not applied"), std::string::npos) << dump.err;
        EXPECT_NE(dump.out.find("\"rows\""), std::string::npos);
        auto after = Snapshot(dir.Path());
        // The erase does two jobs: its count of 1 proves the journal was renamed, and it drops
        // that entry. With the old journal name dropped from the other map, everything left must
        // match, so a changed victim.txt or a new OTHERkey.db would fail the comparison.
        ASSERT_EQ(after.erase("league/EDGESwal.jnl.refused"), 1u);
        auto expected = before;
        expected.erase("league/EDGESwal.jnl");
        EXPECT_EQ(after, expected);
        // Without this the next pass would have the refused file in its starting snapshot but
        // erase it from the later one, and the two could not match.
        fs::remove(league / "EDGESwal.jnl.refused");
    }
}

TEST_F(CliEdges, AnUnfinishedDefaultSetWaitsForItsFolderToBeNamed) {
    for (const DefaultSetName& d : kDefaultSetNames) {
        // The text "new " plus the name marks these bytes, so the last check can tell them from
        // what the fixture's new-league wrote under the final names.
        Write(defaults / (std::string(d.name) + ".new"), "new " + std::string(d.name));
    }
    Write(league / "EDGESwal.jnl",
          testing::AsText(testing::DefaultSetJournal(fs::absolute(defaults))));
    const auto before = Snapshot(dir.Path());

    const testing::ProgramRun refused = Cli({"dump", key, "--team", "1"});
    EXPECT_EQ(refused.exitCode, 1);
    // The refusal has to print the whole option with the absolute folder, so the user can see
    // which folder is waiting.
    EXPECT_NE(refused.err.find("--complete-default-set " + Utf8FromPath(fs::absolute(defaults))),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(Snapshot(dir.Path()), before);

    // Another folder named is not this one.
    EXPECT_EQ(
        Cli({"dump", key, "--team", "1", "--complete-default-set", Utf8FromPath(outside)}).exitCode,
        1);
    // The journal and the .new files have to survive this refusal as well, because the next run
    // completes the default set from them.
    EXPECT_EQ(Snapshot(dir.Path()), before);

    const testing::ProgramRun completed =
        Cli({"dump", key, "--team", "1", "--complete-default-set", Utf8FromPath(defaults)});
    EXPECT_EQ(completed.exitCode, 0) << completed.err;
    for (const DefaultSetName& d : kDefaultSetNames) {
        EXPECT_EQ(Contents(defaults / std::string(d.name)), "new " + std::string(d.name));
    }
    EXPECT_FALSE(fs::exists(league / "EDGESwal.jnl"));
}

TEST_F(CliEdges, NewLeagueNeverReplacesALeagueUnasked) {
    ASSERT_EQ(Cli({"set", key, "--team", "1", "--line", "1", "weight=201"}).exitCode, 0);
    // Taken after the edit, so it holds the league as a user changed it and not as new-league left
    // it.
    const auto before = Snapshot(dir.Path());
    // No options, another seed, and another default set folder: none of these counts as asking for
    // a replacement.
    for (const auto& extra : std::vector<std::vector<std::string>>{
             {}, {"--seed", "5"}, {"--default-set", Utf8FromPath(outside)}}) {
        std::vector<std::string> args = {"new-league", Utf8FromPath(league), "--prefix", "EDGES"};
        args.insert(args.end(), extra.begin(), extra.end());
        const testing::ProgramRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("EDGESkey.db: a database with the prefix EDGES is already there"),
                  std::string::npos)
            << run.err;
    }
    // A default set is not replaced unasked either, even into a new set's folder.
    const testing::ProgramRun defaultThere = Cli({"new-league", Utf8FromPath(dir.Path() / "fresh"),
                                                  "--default-set", Utf8FromPath(defaults)});
    EXPECT_EQ(defaultThere.exitCode, 1);
    EXPECT_NE(defaultThere.err.find("a default set is already there"), std::string::npos);
    // Whatever the refused run left in this folder is kept out of the comparison, and the name is
    // free again for the fresh league made at the end.
    fs::remove_all(dir.Path() / "fresh");
    EXPECT_EQ(Snapshot(dir.Path()), before);

    // Held by another program: --replace is refused too.
    {
        DiskFiles disk;
        // The test process plays the other program. The hold has to end with this block, since the
        // --replace run after it must succeed; disk is declared first so that it outlives the
        // object built on it.
        const SetFiles held(disk, DatabasePathOf(PathFromUtf8(key)));
        ASSERT_TRUE(held.Prepare().ok());
        const testing::ProgramRun run =
            Cli({"new-league", Utf8FromPath(league), "--prefix", "EDGES", "--replace"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("in use by another program"), std::string::npos) << run.err;
        EXPECT_EQ(Snapshot(dir.Path()), before);
    }

    // Asked: exactly the league a fresh folder gets, and no working copy of the old one.
    Write(league / "EDGESkey.tmp", "an old working copy");
    ASSERT_EQ(
        Cli({"new-league", Utf8FromPath(league), "--prefix", "EDGES", "--seed", "6", "--replace"})
            .exitCode,
        0);
    ASSERT_EQ(
        Cli({"new-league", Utf8FromPath(dir.Path() / "fresh"), "--prefix", "EDGES", "--seed", "6"})
            .exitCode,
        0);
    // Same prefix and same seed, so both folders must match file for file. A leftover EDGESkey.tmp
    // would be an extra entry in the first map.
    EXPECT_EQ(Snapshot(league), Snapshot(dir.Path() / "fresh"));
}

#ifndef _WIN32
// Runs the command line as an ordinary user: root writes read-only files regardless.
testing::ProgramRun CliAsUser(const std::vector<std::string>& args) {
    if (::geteuid() != 0) {
        return Cli(args);
    }
    // setpriv changes the real and effective ids, drops the supplementary groups and then becomes
    // the program named next, so the exit code and output are the command line's own.
    std::vector<std::string> wrapped = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                        RINKWRIGHT_CLI};
    wrapped.insert(wrapped.end(), args.begin(), args.end());
    testing::ProgramRun run = testing::RunProgram("/usr/bin/setpriv", wrapped);
    EXPECT_EQ(run.failure, "");
    return run;
}

TEST_F(CliEdges, AWriteRefusedForOneReadOnlyFileChangesNothing) {
    if (::geteuid() == 0 && !fs::exists("/usr/bin/setpriv")) {
        GTEST_SKIP() << "running as root without setpriv to become an ordinary user";
    }
    // When the test runs as root, the command runs as another user, who must be able to enter
    // these folders and create files in them. That leaves the file's own write bits as the
    // obstacle.
    fs::permissions(dir.Path(), fs::perms::all, fs::perm_options::add);
    fs::permissions(league, fs::perms::all, fs::perm_options::add);
    for (const auto& entry : fs::directory_iterator(league)) {
        // Replaces the whole mode: 6 for the owner, 7 for group and others, giving 0677.
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write |
                                          fs::perms::group_all | fs::perms::others_all);
    }
    const std::vector<std::vector<std::string>> commands = {
        {"set", key, "--team", "1", "--line", "3", "weight=199"},
        {"sort", key, "--team", "2"},
        {"delete", key, "--team", "1", "--line", "5"},
        {"edit-stats", key, "--team", "1", "--line", "5", "--view", "1", "12,3,4,7,1,0,16,30,-12"},
        {"save-current", key, "--team", "1"},
        {"league-run", key, "--seed", "3"},
        {"relegate", key, "--team", "3", "--line", "4"},
        {"add-player", key, "--team", "4", "--first", "Ann", "--last", "Lee"},
        {"calc-injury", key, "--team", "5", "--line", "2", "--seed", "1"},
        {"trade", key, "--team", "1", "--partner", "2", "--out", "3"},
        {"roster-moves", key, "--team", "7", "--seed", "3"},
    };
    const auto pristine = Snapshot(league);
    // Each command runs once per file of the set, with only that file read-only; eleven commands
    // on a set of ten files would make 110 runs.
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        int refused = 0;
        for (const auto& [name, bytes] : pristine) {
            const fs::path file = league / PathFromUtf8(name);
            SCOPED_TRACE(name);
            // Each run on the same set, so that each has the same to write.
            for (const auto& [other, content] : pristine) {
                Write(league / PathFromUtf8(other), content);
            }
            // Taken anew on each pass and not reused from pristine, because restoring the files
            // does not remove extra ones an earlier run may have added.
            const auto before = Snapshot(league);
            fs::permissions(
                file, fs::perms::others_write | fs::perms::group_write | fs::perms::owner_write,
                fs::perm_options::remove);
            const testing::ProgramRun run = CliAsUser(command);
            // Write access comes back straight after the run, since the next pass rewrites each
            // file in place.
            fs::permissions(
                file, fs::perms::others_write | fs::perms::group_write | fs::perms::owner_write,
                fs::perm_options::add);
            // Checked before the exit code is looked at, so neither a success nor a refusal may
            // leave a journal behind.
            EXPECT_FALSE(fs::exists(league / "EDGESwal.jnl"));
            if (run.exitCode == 0) {
                continue; // the command does not write that file
            }
            ++refused;
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;
            EXPECT_EQ(Snapshot(league), before);
            // And the set is still usable.
            EXPECT_EQ(CliAsUser({"dump", key, "--team", "1"}).exitCode, 0);
        }
        // If the command succeeded for each file, the refusal checks above would never have run,
        // and the test would pass without proving anything.
        EXPECT_GT(refused, 0) << "no file's being read-only stopped it";
    }
}
#endif

} // namespace
} // namespace rinkwright
