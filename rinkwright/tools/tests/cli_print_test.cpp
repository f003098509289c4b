// rinkwright-cli's print-player, print-roster and edit-stats against the main window: the
// same generated league, the window driven by its events on one copy and the command run
// on another, and the files compared byte for byte.

#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/editing/load_team.h"
#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/testing/program_fixture.h"
#include "rinkwright/testing/run_program.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace rinkwright::ui {
namespace {

namespace fs = std::filesystem;
using testing::DialogKind;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<fs::path> Entries(const fs::path& dir) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(dir)) {
        entries.push_back(entry.path());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The set's own files by name; the window's working copies are left out.
std::map<std::string, std::string> SetFilesIn(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const fs::path& path : Entries(dir)) {
        if (path.extension() == ".db") {
            files[path.filename().string()] = Read(path);
        }
    }
    return files;
}

struct CliRun {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs rinkwright-cli with `args` in folder `cwd`.
CliRun Cli(const std::vector<std::string>& args, const fs::path& cwd) {
    const rinkwright::testing::ProgramRun run =
        rinkwright::testing::RunProgram(PathFromUtf8(RINKWRIGHT_CLI), args, cwd);
    EXPECT_EQ(run.failure, "");
    return {run.exitCode, run.out, run.err};
}

std::uint64_t PointerAt(const std::string& file, std::uint64_t position) {
    const auto at = [&](std::uint64_t p) { return static_cast<std::uint8_t>(file.at(p - 1)); };
    return at(position) + 256u * at(position + 1) + 65536u * at(position + 2);
}

constexpr int kTeam = 3; // CGY

// Two copies of one generated league, in which squad lines 1 and 2 of kTeam have lost
// their heights: showing a player puts one back, so the files tell whether a command
// worked on the team as the window shows it.
class CliAgainstWindow : public ::testing::Test {
protected:
    void SetUp() override {
        for (const fs::path& set : {WindowSet(), CliSet()}) {
            const fs::path key = testing::WriteLeague(set, std::nullopt);
            std::string keys = Read(key);
            const std::string teams = Read(set / "DEMO1tem.db");
            for (const int line : {1, 2}) {
                const std::uint64_t record =
                    PointerAt(teams, 795u * kTeam + 100 + 4u * static_cast<unsigned>(line - 1));
                keys.at(record + 57 - 1) = 0; // key byte 57: height
            }
            Write(key, keys);
        }
        ASSERT_EQ(SetFilesIn(WindowSet()), SetFilesIn(CliSet()));
        fs::create_directories(WindowOut());
        fs::create_directories(CliOut());
    }

    fs::path WindowSet() const { return dir.Path() / "window"; }
    fs::path CliSet() const { return dir.Path() / "cli"; }
    fs::path WindowOut() const { return dir.Path() / "window-out"; }
    fs::path CliOut() const { return dir.Path() / "cli-out"; }
    std::string CliKey() const { return (CliSet() / "DEMO1key.db").string(); }

    // The window opened on its copy with kTeam chosen.
    void OpenWindow() {
        world = std::make_unique<testing::ScriptedWorld>();
        program = testing::StartEditing(*world, WindowSet() / "DEMO1key.db");
        main = program->MainMenu();
        ASSERT_NE(main, nullptr);
        Do(ClickOn("Combo1", kTeam));
        world->dialogs.ClearRecords();
    }
    void Do(const Event& event) { program->Windows().Dispatch(MAINMENU_NAME, event); }
    // A click on line `line` numbered as the command line numbers it.
    void ClickLine(int line) {
        Do(line <= 28 ? ClickOn("List1", line - 1) : ClickOn("Combo3", line - 29));
    }
    // Runs a print item with the file named `path`; returns the name it proposed.
    std::string Print(const char* item, const fs::path& path) {
        world->dialogs.ClearRecords();
        world->dialogs.QueueLine(path.string());
        Do(MenuCommand(item));
        EXPECT_EQ(world->dialogs.Records().size(), 1u);
        return world->dialogs.Records().empty() ? "" : world->dialogs.Records()[0].defaultAnswer;
    }
    CliRun Cli(const std::vector<std::string>& args, const fs::path& cwd) {
        return rinkwright::ui::Cli(args, cwd);
    }

    testing::TempDirectory dir;
    std::unique_ptr<testing::ScriptedWorld> world;
    std::unique_ptr<testing::EditingProgram> program;
    MAINMENU* main = nullptr;
};

TEST_F(CliAgainstWindow, PrintPlayerWritesTheWindowsCard) {
    // The line shown at the load, one corrected by its click, a goalie, a farm entry.
    for (const int line : {1, 2, 26, 29}) {
        SCOPED_TRACE(line);
        OpenWindow();
        ClickLine(line);
        const fs::path window = WindowOut() / (std::to_string(line) + ".txt");
        Print("Print_player", window);
        const fs::path cli = CliOut() / (std::to_string(line) + ".txt");
        const CliRun run = Cli({"print-player", CliKey(), "--team", std::to_string(kTeam), "--line",
                                std::to_string(line), "-o", cli.string()},
                               dir.Path());
        EXPECT_EQ(run.code, 0) << run.err;
        ASSERT_FALSE(Read(window).empty());
        EXPECT_EQ(Read(cli), Read(window));
    }
    EXPECT_NE(Read(CliOut() / "2.txt").find("    Height: 6'1\r\n"), std::string::npos);
}

TEST_F(CliAgainstWindow, PrintRosterWritesTheWindowsSheet) {
    OpenWindow();
    Print("Print_roster", WindowOut() / "sheet.txt");
    const fs::path cli = CliOut() / "sheet.txt";
    const CliRun run =
        Cli({"print-roster", CliKey(), "--team", std::to_string(kTeam), "-o", cli.string()},
            dir.Path());
    EXPECT_EQ(run.code, 0) << run.err;
    ASSERT_FALSE(Read(cli).empty());
    EXPECT_EQ(Read(cli), Read(WindowOut() / "sheet.txt"));
}

// Without -o the file goes to the current folder under the name the window proposes.
TEST_F(CliAgainstWindow, WithoutAFileNameTheProposedNameIsUsed) {
    struct Case {
        const char* item;
        std::vector<std::string> args;
    };
    const std::string team = std::to_string(kTeam);
    const Case cases[] = {
        {"Print_player", {"print-player", CliKey(), "--team", team, "--line", "4"}},
        {"Print_roster", {"print-roster", CliKey(), "--team", team}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        OpenWindow();
        ClickLine(4);
        const fs::path window = WindowOut() / "report.txt";
        const std::string proposed = Print(c.item, window);
        ASSERT_FALSE(proposed.empty());
        const fs::path folder = CliOut() / c.item;
        fs::create_directories(folder);
        const CliRun run = Cli(c.args, folder);
        EXPECT_EQ(run.code, 0) << run.err;
        // The proposed name is UTF-8 text (a player's name may leave ASCII).
        EXPECT_EQ(Entries(folder), std::vector{folder / PathFromUtf8(proposed)});
        EXPECT_EQ(Read(folder / PathFromUtf8(proposed)), Read(window));
    }
    EXPECT_TRUE(fs::exists(CliOut() / "Print_roster" / "CGYrost.txt"));
}

// "-o -" puts on standard output the bytes the file would hold (CR LF and all), and writes
// no file, least of all one named "-".
TEST_F(CliAgainstWindow, DashWritesTheReportToStandardOutput) {
    const std::string team = std::to_string(kTeam);
    const std::vector<std::vector<std::string>> commands = {
        {"print-player", CliKey(), "--team", team, "--line", "2"},
        {"print-roster", CliKey(), "--team", team},
        {"stats-report", CliKey(), "--team", team, "--view", "current"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        const fs::path file = CliOut() / (command[0] + ".txt");
        auto toFile = command;
        toFile.insert(toFile.end(), {"-o", file.string()});
        ASSERT_EQ(Cli(toFile, dir.Path()).code, 0);
        const fs::path folder = CliOut() / (command[0] + "-dash");
        fs::create_directories(folder);
        auto toDash = command;
        toDash.insert(toDash.end(), {"-o", "-"});
        const CliRun run = Cli(toDash, folder);
        EXPECT_EQ(run.code, 0) << run.err;
        ASSERT_FALSE(Read(file).empty());
        EXPECT_EQ(run.out, Read(file));
        EXPECT_NE(run.out.find("\r\n"), std::string::npos);
        EXPECT_TRUE(Entries(folder).empty());
    }
}

TEST_F(CliAgainstWindow, PrintPlayerOnAnEmptyLineWritesNothing) {
    const CliRun run =
        Cli({"print-player", CliKey(), "--team", std::to_string(kTeam), "--line", "92"}, CliOut());
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.err.find("holds no player"), std::string::npos) << run.err;
    EXPECT_TRUE(Entries(CliOut()).empty());
}

// The window's edit and "&Save team" on one copy, the command on the other: the same set
// files afterwards, and the typed values in them.
TEST_F(CliAgainstWindow, EditStatsSavesWhatTheWindowSaves) {
    struct Case {
        int line;
        int view;
        const char* text;
        int first;
        std::vector<int> stored;
    };
    const Case cases[] = {
        {5, 1, "12,3,4,7,1,0,16,30,-12", 54, {12, 3, 4, 7, 1, 0, 16, 30, -12}},
        {26,
         2,
         "60,30,20,8,4,1,3540,150,254,1700,912",
         65,
         {60, 30, 20, 8, 4, 1, 3540, 150, 254, 1700, 912}},
        {7, 2, "", 63, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        OpenWindow();
        ClickLine(c.line);
        for (int clicks = 0; clicks < 4 && main->State().StatsView != c.view; ++clicks) {
            Do(ClickOn("Frame3D4"));
        }
        world->dialogs.QueueLine(c.text);
        Do(MenuCommand("Edit_Stats"));
        Do(MenuCommand("Save_A"));
        ASSERT_EQ(world->dialogs.Records().size(), 1u); // the prompt, nothing else

        const CliRun run = Cli({"edit-stats", CliKey(), "--team", std::to_string(kTeam), "--line",
                                std::to_string(c.line), "--view", std::to_string(c.view), c.text},
                               dir.Path());
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(SetFilesIn(CliSet()), SetFilesIn(WindowSet()));

        DiskFiles files;
        const SetFiles set(files, DatabasePathOf(CliKey()));
        LoadedTeam saved;
        ASSERT_TRUE(LoadTeam(set, kTeam, saved).ok());
        const PlayerRow& row = saved.table[saved.squad[c.line]];
        std::vector<int> values;
        for (std::size_t i = 0; i < c.stored.size(); ++i) {
            values.push_back(row.fields[static_cast<std::size_t>(c.first) + i]);
        }
        EXPECT_EQ(values, c.stored);
    }
}

TEST_F(CliAgainstWindow, EditStatsRefusalsLeaveTheSetAlone) {
    struct Case {
        std::vector<std::string> rest; // after KEYFILE --team 3
        int code;
        const char* says;
    };
    const Case cases[] = {
        {{"--line", "5", "--view", "1", "5"}, 1, "Invalid set of stats: You did not enter"},
        {{"--line", "5", "--view", "1", "1,2,3"}, 1, "Invalid set of stats: You did not enter"},
        {{"--line", "5", "--view", "1", "1,2,3,4,5,6,65280,8,9"},
         1,
         "Invalid set of stats: The PM value 65280 cannot be stored"},
        {{"--line", "5", "--view", "3", "1,2,3,4,5,6,7,8,9"},
         1,
         "Error: You can't edit the current season stats"},
        {{"--line", "92", "--view", "1", "1,2,3,4,5,6,7,8,9"}, 1, "holds no player"},
        {{"--line", "5", "--view", "5", "1,2,3,4,5,6,7,8,9"}, 2, "--view needs"},
        {{"--line", "5", "1,2,3,4,5,6,7,8,9"}, 2, "--view is needed"},
        {{"--line", "5", "--view", "1"}, 2, "the new stats are needed"},
        {{"--view", "1", "1,2,3,4,5,6,7,8,9"}, 2, "--line is needed"},
        {{"--line", "5", "--view", "1", "1,2,3,4,5,6,7,8,9", "extra"},
         2,
         "unexpected argument extra"},
    };
    const auto before = SetFilesIn(CliSet());
    for (const Case& c : cases) {
        std::vector<std::string> args = {"edit-stats", CliKey(), "--team", std::to_string(kTeam)};
        args.insert(args.end(), c.rest.begin(), c.rest.end());
        SCOPED_TRACE(c.says);
        const CliRun run = Cli(args, dir.Path());
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(SetFilesIn(CliSet()), before);
    }
    const CliRun allStars = Cli(
        {"edit-stats", CliKey(), "--team", "26", "--line", "1", "--view", "1", "1,2"}, dir.Path());
    EXPECT_EQ(allStars.code, 2);
    EXPECT_EQ(SetFilesIn(CliSet()), before);
}

// The help answers on standard output with exit 0; a command it does not know is a bad
// command line, said on standard error.
TEST(CliHelp, AnswersOnStandardOutput) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string outStart; // empty: nothing on standard output
    };
    const Case cases[] = {
        {{"--help"}, 0, "rinkwright-cli: makes demo leagues"},
        {{"-h"}, 0, "rinkwright-cli: makes demo leagues"},
        {{"help"}, 0, "rinkwright-cli: makes demo leagues"},
        {{"--version"}, 0, "rinkwright-cli 1."},
        {{"help", "set"}, 0, "usage: rinkwright-cli set KEYFILE"},
        {{"set", "--help"}, 0, "usage: rinkwright-cli set KEYFILE"},
        {{"print-roster", "league/ABCDEkey.db", "-h"}, 0, "usage: rinkwright-cli print-roster"},
        {{"help", "no-such-command"}, 2, ""},
        {{"no-such-command", "--help"}, 2, ""},
        {{}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(nothing)" : c.args[0] + " " + c.args.back());
        const CliRun run = Cli(c.args, {});
        EXPECT_EQ(run.code, c.code);
        if (c.outStart.empty()) {
            EXPECT_EQ(run.out, "");
            EXPECT_NE(run.err.find("usage: rinkwright-cli"), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart) << run.out;
            EXPECT_EQ(run.err, "");
        }
    }
    // One command's help is that command's alone.
    const CliRun one = Cli({"help", "sort"}, {});
    EXPECT_EQ(one.out.find("print-roster"), std::string::npos) << one.out;
    EXPECT_NE(one.out.find("by position"), std::string::npos) << one.out;
}

} // namespace
} // namespace rinkwright::ui
