// The demo league of the first start: written where nothing is yet, never over the user's
// files, and whole or not at all.
#include "rinkwright/editing/load_team.h"
#include "rinkwright/testing/program_fixture.h"
#include "rinkwright/tools/demo_league.h"
#include "rinkwright/tools/first_start.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>

namespace rinkwright {
namespace {

namespace fs = std::filesystem;

// Maps each name in the folder to its content, so that one comparison shows a missing, an extra or
// a changed file. Binary mode keeps the bytes as they are on every platform.
std::map<std::string, std::string> FilesIn(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in),
                                                   std::istreambuf_iterator<char>()};
    }
    return files;
}

TEST(FirstStart, WritesTheDefaultDemoLeagueWhereThereIsNoneYet) {
    struct Case {
        const char* name;
        // Sets up the disk before the call. The lambdas capture nothing, which is what lets them
        // convert to a plain function pointer.
        void (*before)(const fs::path& folder);
    };
    const Case cases[] = {
        {"no folder, nor its parent", [](const fs::path&) {}},
        {"an empty folder", [](const fs::path& folder) { fs::create_directories(folder); }},
        {"the leftovers of an interrupted start",
         [](const fs::path& folder) {
             // The leftovers lie beside the target folder, not in it, so the target itself does
             // not exist yet in this case. The half-written file has the name of a real one and
             // must not end up in the league.
             fs::create_directories(folder.parent_path() / ".rinkwright-first-start");
             std::ofstream(folder.parent_path() / ".rinkwright-first-start" / "DEMO1key.db")
                 << "half";
         }},
    };
    // Generated once for all cases: the same options give the same set, so it serves as the
    // expected content each time.
    const auto generated = GenerateDemoLeague(DemoLeagueOptions{});
    ASSERT_TRUE(generated.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so that no case finds the files of the one before.
        ui::testing::TempDirectory dir;
        const fs::path folder = dir.Path() / "share" / "rinkwright";
        c.before(folder);
        DiskFiles files;
        const Status prepared = PrepareFirstStartLeague(files, folder);
        ASSERT_TRUE(prepared.ok()) << prepared.error().message;
        // Exactly the set new-league writes with its defaults, and nothing else.
        std::map<std::string, std::string> expected;
        for (const auto& [kind, bytes] : *generated) {
            expected["DEMO1" + SetFileName(kind)] = std::string(bytes.begin(), bytes.end());
        }
        EXPECT_EQ(FilesIn(folder), expected);
        // The working folder must be gone after success, also where it was there before the call.
        EXPECT_FALSE(fs::exists(folder.parent_path() / ".rinkwright-first-start"));
        // The editor opens it.
        const SetFiles set(files, DatabasePathOf(folder / "DEMO1key.db"));
        LoadedTeam loaded;
        EXPECT_TRUE(LoadTeam(set, 0, loaded).ok());
    }
}

TEST(FirstStart, LeavesAFolderWithAnythingInItAlone) {
    ui::testing::TempDirectory dir;
    const fs::path folder = dir.Path() / "rinkwright";
    fs::create_directories(folder);
    std::ofstream(folder / "notes.txt") << "my own league is elsewhere";
    DiskFiles files;
    // Leaving the folder alone counts as success, not as an error: the status is ok although no
    // league was written.
    ASSERT_TRUE(PrepareFirstStartLeague(files, folder).ok());
    // The whole listing is compared, so a league file added beside the note would fail as well as
    // a changed note.
    EXPECT_EQ(FilesIn(folder),
              (std::map<std::string, std::string>{{"notes.txt", "my own league is elsewhere"}}));
}

TEST(FirstStart, AFileInThePlaceOfTheFolderIsRefusedAndKept) {
    ui::testing::TempDirectory dir;
    const fs::path folder = dir.Path() / "rinkwright";
    std::ofstream(folder) << "a file";
    DiskFiles files;
    const Status prepared = PrepareFirstStartLeague(files, folder);
    // Unlike a folder already in use, this is an error the caller gets to see.
    ASSERT_FALSE(prepared.ok());
    EXPECT_NE(prepared.error().message.find("is not a folder"), std::string::npos);
    // Reads the path again as a file: had it been replaced by a folder or emptied, the text would
    // not come back.
    std::ifstream in(folder);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a file");
}

} // namespace
} // namespace rinkwright
