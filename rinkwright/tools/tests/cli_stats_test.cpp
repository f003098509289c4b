// rinkwright-cli's statistics commands against the windows they stand in for: two copies
// of one generated league, one opened in STATS and TEAMSTAT (the program holds its lock),
// the command run on the other, and its output or file compared with what the window shows
// or writes.

#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/frame/records/cp1252.h"
#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/stats/stats.h"
#include "rinkwright/stats/stats_form.h"
#include "rinkwright/stats/teamstat_form.h"
#include "rinkwright/testing/program_fixture.h"
#include "rinkwright/testing/run_program.h"
#include "rinkwright/testing/set_fixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace rinkwright::ui {
namespace {

namespace fs = std::filesystem;

// Builds the expected text from the captions, lists and printed files of windows driven by menu
// events, then compares it with what the command gives for the other copy of the league. The
// fixture starts the program on the first copy and registers the statistics windows; tests open
// them through the main menu and read their controls by name. Changes made by a window and by a
// command land in different folders, so a test that saves must do so on both sides before
// comparing. Dialog records are shared by a whole test and are cleared where a later count depends
// on them.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs rinkwright-cli in `folder` with the arguments, its standard output captured and its
// messages passed on to the test's standard error.
CliRun RunCli(const fs::path& folder, const std::vector<std::string>& args) {
    const rinkwright::testing::ProgramRun run =
        rinkwright::testing::RunProgram(PathFromUtf8(RINKWRIGHT_CLI), args, folder);
    EXPECT_EQ(run.failure, "");
    std::cerr << run.err;
    // Captured text goes through PrintedText before it is compared with expected strings that end
    // lines in a bare LF; report files are compared as raw bytes through ReadFile instead.
    return {run.exitCode, rinkwright::testing::PrintedText(run.out),
            rinkwright::testing::PrintedText(run.err)};
}

// Binary mode keeps CR LF as it is on disk. A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A caption's lines, each of which a CR LF comes before.
std::vector<std::string> LabelLines(const std::string& caption) {
    std::vector<std::string> lines;
    // For "\r\nA\r\nB" the first break is at 0, so A is cut from 2 up to the break at 3, and B
    // runs from 5 to the end. Text ahead of the first break is dropped, and a caption without a
    // break gives no lines.
    for (std::size_t at = caption.find("\r\n"); at != std::string::npos;) {
        const std::size_t start = at + 2;
        at = caption.find("\r\n", start);
        lines.push_back(caption.substr(start, at == std::string::npos ? at : at - start));
    }
    return lines;
}

class CliStats : public ::testing::Test {
protected:
    void SetUp() override {
        keyFile = testing::WriteLeague(dir.Path() / "SET", std::nullopt);
        cliKeyFile = testing::WriteLeague(dir.Path() / "CLI", std::nullopt);
        program = std::make_unique<testing::EditingProgram>(world.services, 19200, 14400);
        // Registration comes before the start-up clicks and before a test asks the main menu for a
        // statistics window.
        RegisterStats(program->Windows(), world.services, program->Slots(), program->Menus());
        testing::ClickThroughStartUp(world, *program, keyFile);
        // Drops whatever start-up recorded, so that tests count just their own dialogs.
        world.dialogs.ClearRecords();
    }
    WindowSystem& Windows() { return program->Windows(); }
    // Sends the menu item to the main menu and looks the window up by name. It throws when the
    // window is absent because a function that returns a reference cannot use a fatal ASSERT; the
    // exception ends the test as a failure.
    Form& Open(const char* item, const char* window) {
        Windows().Dispatch(MAINMENU_NAME, MenuCommand(item));
        Form* form = Windows().Find(window);
        if (form == nullptr) {
            throw std::runtime_error(std::string(window) + " did not open");
        }
        return *form;
    }
    // The team is chosen on the main menu before STATS is opened. The same number is given to the
    // command as --team.
    Form& OpenStats(int team) {
        Windows().Dispatch(MAINMENU_NAME, ClickOn("Combo1", team));
        return Open("View_Stats", STATS_NAME);
    }

    // Members are destroyed in reverse order: the program goes before the world whose services it
    // was built with, and the folder goes last.
    testing::TempDirectory dir;
    testing::ScriptedWorld world;
    fs::path keyFile;
    fs::path cliKeyFile;
    std::unique_ptr<testing::EditingProgram> program;
};

TEST_F(CliStats, StandingsPrintEachDivisionAsTheConferenceFramesShowIt) {
    const Form& standings = Open("View_Standings", TEAMSTAT_NAME);
    std::string expected;
    // Pairs a heading label with the label holding its table, in the order the command must print
    // them.
    for (const auto& [heading, table] :
         {std::pair{"Label8", "Label4"}, std::pair{"Label10", "Label5"},
          std::pair{"Label12", "Label6"}, std::pair{"Label14", "Label7"}}) {
        expected += standings.Ctl(heading).caption + "\n";
        for (const std::string& line : LabelLines(standings.Ctl(table).caption)) {
            expected += line + "\n";
        }
    }
    const CliRun run = RunCli(dir.Path(), {"standings", cliKeyFile.string()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, expected);
    // A fixed first line, so that two empty texts cannot pass as equal.
    EXPECT_EQ(run.out.rfind("Northeast Division\n", 0), 0u);
}

TEST_F(CliStats, ScheduleDaysAreTheDaysTheScheduleFrameShows) {
    const Form& standings = Open("View_Standings", TEAMSTAT_NAME);
    // Read before any scrolling, so this is the position the window opens at.
    const int c0 = standings.Ctl("HScroll1").value;
    // The opening day, a day far back, the last day of the season.
    for (const std::optional<int> game : {std::optional<int>{}, std::optional<int>{3},
                                          std::optional<int>{c0 + 200}, std::optional<int>{1091}}) {
        if (game) {
            Event moved = TextChanged("HScroll1", {});
            // The new scroll position travels in the event's index; the text is left empty.
            moved.index = *game;
            Windows().Dispatch(TEAMSTAT_NAME, moved);
        }
        std::string expected =
            standings.Ctl("Frame3D1").caption + "\n" + standings.Ctl("Label3").caption + "\n";
        const auto games = LabelLines(standings.Ctl("Label1").caption);
        const auto results = LabelLines(standings.Ctl("Label2").caption);
        // Games and results are joined by index below, so the two labels must have equally many
        // lines.
        ASSERT_EQ(games.size(), results.size());
        ASSERT_FALSE(games.empty());
        for (std::size_t i = 0; i < games.size(); ++i) {
            expected += games[i] + "\t" + results[i] + "\n";
        }
        std::vector<std::string> args{"schedule", cliKeyFile.string()};
        // The first round passes no --game, which checks that the command's default day is the one
        // the window opens on. Its failures are labelled -1.
        if (game) {
            args.insert(args.end(), {"--game", std::to_string(*game)});
        }
        const CliRun run = RunCli(dir.Path(), args);
        EXPECT_EQ(run.exitCode, 0) << game.value_or(-1);
        EXPECT_EQ(run.out, expected) << game.value_or(-1);
    }
}

TEST_F(CliStats, TheReportIsTheFilePrintWrites) {
    // A null entry leaves the window at its default and also leaves the option off the command
    // line, so the defaults of both sides are compared too.
    struct Case {
        int team;
        const char* view; // the --view name and the menu item it stands for
        const char* viewItem;
        const char* sortPlayers;
        const char* sortGoalies;
    };
    const Case cases[] = {
        {1, nullptr, nullptr, nullptr, nullptr},
        {5, "last", "LSRegular", "Sort_plapim", "Sort_goasav"},
        {12, "playoff", "CSPlayoff", nullptr, "Sort_goagaa"},
        {20, "current", "CSRegular", "Sort_plajer", "Sort_goajer"},
        {27, "lastplayoff", "LSPlayoff", "Sort_plaplm", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.team);
        OpenStats(c.team);
        for (const char* item : {c.viewItem, c.sortPlayers, c.sortGoalies}) {
            if (item != nullptr) {
                Windows().Dispatch(STATS_NAME, MenuCommand(item));
            }
        }
        const fs::path printed = dir.Path() / "printed.txt";
        // The answer must be queued before the dispatch, since the print item asks for the file
        // name while it is being handled.
        world.dialogs.QueueLine(printed.string());
        Windows().Dispatch(STATS_NAME, MenuCommand("Print_stats"));
        // The file name prompt is the one dialog expected, and its default answer is the proposed
        // name. The records are cleared afterwards so that the next round counts from zero again.
        ASSERT_EQ(world.dialogs.Records().size(), 1u);
        const std::string proposed = world.dialogs.Records()[0].defaultAnswer;
        world.dialogs.ClearRecords();
        Windows().Dispatch(STATS_NAME, MenuCommand("Main_Menu"));

        std::vector<std::string> args{"stats-report", cliKeyFile.string(), "--team",
                                      std::to_string(c.team)};
        if (c.view != nullptr) {
            args.insert(args.end(), {"--view", c.view});
        }
        if (c.sortPlayers != nullptr) {
            args.insert(args.end(), {"--sort-players", c.sortPlayers});
        }
        if (c.sortGoalies != nullptr) {
            args.insert(args.end(), {"--sort-goalies", c.sortGoalies});
        }
        // Without -o the file gets the name the window proposes, in the current folder.
        const fs::path folder = dir.Path() / ("out" + std::to_string(c.team));
        fs::create_directories(folder);
        EXPECT_EQ(RunCli(folder, args).exitCode, 0);
        // The proposed name is in Windows-1252 and has to become UTF-8 before it can be a path: an
        // é is the single byte E9 in the first and C3 A9 in the second.
        EXPECT_EQ(ReadFile(folder / PathFromUtf8(Windows1252ToUtf8(proposed))), ReadFile(printed));
        // A relative name, resolved against the folder the command runs in.
        args.insert(args.end(), {"-o", "named.txt"});
        EXPECT_EQ(RunCli(folder, args).exitCode, 0);
        EXPECT_EQ(ReadFile(folder / "named.txt"), ReadFile(printed));
    }
}

TEST_F(CliStats, SaveCurrentWritesWhatTheWindowWritesAndLastGamesListsWhatItShows) {
    const fs::path windowTotals = keyFile.parent_path() / "DEMO1cur.db";
    const fs::path cliTotals = cliKeyFile.parent_path() / "DEMO1cur.db";
    // Both sides must start equal, or the comparisons after saving would say nothing about the
    // save.
    ASSERT_EQ(ReadFile(windowTotals), ReadFile(cliTotals));

    // The first and last league teams and one between. Saves add up over the rounds, so later
    // comparisons also cover the teams saved earlier.
    for (int team : {0, 9, 25}) {
        SCOPED_TRACE(team);
        const Form& stats = OpenStats(team);
        Windows().Dispatch(STATS_NAME, MenuCommand("File_Save_Current"));
        EXPECT_EQ(RunCli(dir.Path(),
                         {"save-current", cliKeyFile.string(), "--team", std::to_string(team)})
                      .exitCode,
                  0);
        EXPECT_EQ(ReadFile(cliTotals), ReadFile(windowTotals));

        // Comes after the save on both sides, because the latest games are worked out against
        // saved statistics.
        Windows().Dispatch(STATS_NAME, MenuCommand("Last_Games"));
        std::string expected;
        for (const char* list : {"List1", "List3"}) {
            for (const std::string& line : stats.Ctl(list).items) {
                expected += Windows1252ToUtf8(line) + "\n";
            }
        }
        const CliRun run =
            RunCli(dir.Path(), {"last-games", cliKeyFile.string(), "--team", std::to_string(team)});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, expected);
        EXPECT_FALSE(run.out.empty());
        Windows().Dispatch(STATS_NAME, MenuCommand("Main_Menu"));
    }
    // Neither saving nor listing may have raised a dialog in any round.
    EXPECT_TRUE(world.dialogs.Records().empty());
}

TEST_F(CliStats, RefusalsAndMistakesEndWithTheirExitCodes) {
    // With this file gone, the first case below meets a set that has no saved statistics.
    fs::remove(cliKeyFile.parent_path() / "DEMO1cur.db");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string says = {}; // all of standard error, when given
    };
    const std::string key = cliKeyFile.string();
    const std::string noSavedStatistics =
        "File not found: You have to save the current statistics to use this option.\n";
    // Code 1 is for a well-formed command that is refused, 2 for a bad command line. The latter
    // include a goalie order given for players and the reverse, and values just past the range:
    // team 28 after 27, game 1092 after 1091.
    const Case cases[] = {
        {{"last-games", key, "--team", "3"}, 1, noSavedStatistics}, // nothing saved yet
        {{"last-games", key, "--team", "26"}, 1}, // all-star teams have no such view
        {{"save-current", key, "--team", "27"}, 1},
        {{"stats-report", key, "--team", "3", "--sort-players", "Sort_goagaa"}, 2},
        {{"stats-report", key, "--team", "3", "--sort-goalies", "Sort_plapoi"}, 2},
        {{"stats-report", key, "--team", "3", "--view", "yesterday"}, 2},
        {{"stats-report", key, "--team", "28"}, 2},
        {{"stats-report", key}, 2},
        {{"schedule", key, "--game", "1092"}, 2},
        {{"standings", (dir.Path() / "NONEXkey.db").string()}, 1},
        {{"standings"}, 2},
        // A report named like a file of the set would replace it.
        {{"stats-report", key, "--team", "3", "-o",
          (cliKeyFile.parent_path() / "DEMO1tem.db").string()},
         1},
    };
    // Taken before the commands run and compared at the end, since one case names this very file
    // as its report.
    const Bytes teams = rinkwright::testing::ReadBytes(cliKeyFile.parent_path() / "DEMO1tem.db");
    for (const Case& c : cases) {
        const CliRun run = RunCli(dir.Path(), c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args[0] << " " << c.args.back();
        EXPECT_EQ(run.out, "") << c.args[0];
        // Cases without a message check the exit code and the empty standard output alone.
        if (!c.says.empty()) {
            EXPECT_EQ(run.err, c.says) << c.args[0];
        }
    }
    // The refused save for team 27 must not have created the file. This has to be checked before
    // the block below writes one.
    EXPECT_FALSE(fs::exists(cliKeyFile.parent_path() / "DEMO1cur.db"));
    // A latest-games file too short for the team says the same.
    {
        // The inner scope closes the stream, so the bytes are on disk before the command reads
        // them.
        std::ofstream shortFile(cliKeyFile.parent_path() / "DEMO1cur.db", std::ios::binary);
        shortFile << "short";
    }
    const CliRun shortRun = RunCli(dir.Path(), {"last-games", key, "--team", "3"});
    EXPECT_EQ(shortRun.exitCode, 1);
    EXPECT_EQ(shortRun.err, noSavedStatistics);
    EXPECT_EQ(rinkwright::testing::ReadBytes(cliKeyFile.parent_path() / "DEMO1tem.db"), teams);
}

} // namespace
} // namespace rinkwright::ui
