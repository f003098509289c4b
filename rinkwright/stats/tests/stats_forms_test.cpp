// STATS and TEAMSTAT as the program opens them: from MAINMENU's View menu over a generated
// league on disk, with scripted dialogs.

#include "rinkwright/editing/mainmenu.h"
#include "rinkwright/frame/records/schedule_file.h"
#include "rinkwright/stats/report_text.h"
#include "rinkwright/stats/stats.h"
#include "rinkwright/stats/stats_form.h"
#include "rinkwright/stats/teamstat_form.h"
#include "rinkwright/testing/program_fixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace rinkwright::ui {
namespace {

using testing::MessageRecord;
using testing::PromptRecord;
using Names = std::vector<std::string>;

constexpr int kScreenWidth = 19200;
// These two feed both the EditingProgram built in Start and the expected centred position of
// STATS, so the position check follows them if they change.
constexpr int kScreenHeight = 14400;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A column of a list line as a number ("  12" -> 12).
int Column(const std::string& line, std::size_t at, std::size_t width) {
    // stoi skips the leading blanks and stops at the first character after the digits. A blank
    // column throws std::invalid_argument and a line shorter than `at` throws std::out_of_range,
    // so in both cases the test fails instead of comparing a made-up number.
    return std::stoi(line.substr(at, width));
}

// The lines of a label, each preceded by CR LF.
std::vector<std::string> LabelLines(const std::string& caption) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // With "\r\nA\r\nB" the first pass sets at to 2, finds the next break at 3 and stores "A"; the
    // second sets at to 5, finds no further break and stores "B". Text before the first CR LF is
    // dropped, an empty caption gives no lines, and two breaks in a row give an empty line that
    // still counts.
    while ((at = caption.find("\r\n", at)) != std::string::npos) {
        at += 2;
        const std::size_t end = caption.find("\r\n", at);
        lines.push_back(caption.substr(at, end == std::string::npos ? end : end - at));
    }
    return lines;
}

// Runs the editing program on a scripted world, with a league in a temporary folder. Tests act by
// dispatching events to windows by name, then look at the controls, at the files of the set and at
// the dialogs the world recorded.
class StatsWindows : public ::testing::Test {
protected:
    void SetUp() override { Start(testing::WriteLeague(dir.Path() / "SET", std::nullopt)); }

    // Starts the program with the set named by keyFile, or with no set open when it is nullopt.
    // SetUp has already called it once, so a test that wants another start must reset program
    // first.
    void Start(const std::optional<std::filesystem::path>& keyFile) {
        program =
            std::make_unique<testing::EditingProgram>(world.services, kScreenWidth, kScreenHeight);
        // STATS and TEAMSTAT are registered before the start-up is clicked through, so the View
        // menu commands find them once MAINMENU is up.
        RegisterStats(program->Windows(), world.services, program->Slots(), program->Menus());
        testing::ClickThroughStartUp(world, *program, keyFile);
        main = program->MainMenu();
        // Dialogs shown during start-up are forgotten here, which lets the tests count records
        // from zero.
        world.dialogs.ClearRecords();
    }
    WindowSystem& Windows() { return program->Windows(); }
    std::filesystem::path SetFile(const char* suffix) const {
        return dir.Path() / "SET" / (std::string("DEMO1") + suffix);
    }
    // Picks the team in MAINMENU's combo before giving the View command, because STATS shows the
    // team that is loaded at that moment. The reference serves until Main_Menu unloads the window.
    STATS& OpenStats(int team) {
        Windows().Dispatch(MAINMENU_NAME, ClickOn("Combo1", team));
        Windows().Dispatch(MAINMENU_NAME, MenuCommand("View_Stats"));
        STATS* stats = Windows().FindAs<STATS>(STATS_NAME);
        if (stats == nullptr) {
            // GoogleTest's ASSERT macros need a function returning void, so a window that did not
            // open is reported by an exception, which also ends the test.
            throw std::runtime_error("STATS did not open");
        }
        return *stats;
    }
    TEAMSTAT& OpenStandings() {
        Windows().Dispatch(MAINMENU_NAME, MenuCommand("View_Standings"));
        TEAMSTAT* standings = Windows().FindAs<TEAMSTAT>(TEAMSTAT_NAME);
        if (standings == nullptr) {
            throw std::runtime_error("TEAMSTAT did not open");
        }
        return *standings;
    }
    // The new scroll position travels in the event's index; the text is left empty. Values outside
    // the schedule are passed on unchanged, which the edge checks rely on.
    void Scroll(int value) {
        Event event = TextChanged("HScroll1", {});
        event.index = value;
        Windows().Dispatch(TEAMSTAT_NAME, event);
    }

    // Members are destroyed from the bottom up, so the program goes before the world whose
    // services it was given, and the folder with the files goes last.
    testing::TempDirectory dir;
    testing::ScriptedWorld world;
    std::unique_ptr<testing::EditingProgram> program;
    MAINMENU* main = nullptr;
};

TEST_F(StatsWindows, StatsShowsTheLoadedTeamSortedAsChosenAndReturns) {
    STATS& stats = OpenStats(4);
    EXPECT_EQ(Windows().VisibleWindows(), Names{STATS_NAME});
    EXPECT_EQ(stats.place.left, (kScreenWidth - StatsWidth) / 2);
    // The vertical centring is worked out from MainMenuHeight, while the horizontal one uses the
    // width of STATS.
    EXPECT_EQ(stats.place.top, (kScreenHeight - MainMenuHeight) / 2);
    ASSERT_NE(stats.Model(), nullptr);
    // The league has played: the current regular season, skaters by points.
    EXPECT_EQ(stats.caption, "Current Season Statistics");
    EXPECT_EQ(stats.Ctl("List2").items, Names{std::string(kSkaterHeader)});
    EXPECT_EQ(stats.Ctl("List4").items, Names{std::string(kGoalieHeader)});
    // The expected name comes straight from the file: records are 795 bytes long and the name is a
    // 25-byte field at offset 5, so team 4 starts at byte 3185. The text after the first NUL is
    // cut off below.
    const std::string team = ReadFile(SetFile("tem.db")).substr(795 * 4 + 5, 25);
    EXPECT_EQ(stats.Ctl("Label1").caption, team.substr(0, team.find('\0')));
    EXPECT_TRUE(stats.Item("File_Save_Current").visible);
    EXPECT_TRUE(stats.Item("Last_Games").visible);

    // Each line's column of the sort key never grows down the list; G is at 29, P at 37,
    // PIM at 48 (after number, name, position and GP).
    struct Case {
        const char* item;
        std::size_t at;
    };
    // The points sort comes last on purpose of the later check: the skater keys expected after the
    // goalie sort, 32, 30 and 37, are the ones it leaves behind.
    for (const Case& c :
         {Case{"Sort_plagoa", 29}, Case{"Sort_plapim", 48}, Case{"Sort_plapoi", 37}}) {
        Windows().Dispatch(STATS_NAME, MenuCommand(c.item));
        const Names& lines = stats.Ctl("List1").items;
        // Without enough lines the loop over neighbours would pass having compared nothing.
        ASSERT_GT(lines.size(), 10u) << c.item;
        EXPECT_EQ(lines, stats.Model()->Screen().lists.skaterLines);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_GE(Column(lines[i - 1], c.at, 4), Column(lines[i], c.at, 4))
                << c.item << " line " << i;
        }
    }
    // A goalie sort leaves the skaters' keys as they were.
    Windows().Dispatch(STATS_NAME, MenuCommand("Sort_goagaa"));
    EXPECT_EQ(stats.Model()->GoalieKeys(), (SortKeys{37, 30, 32}));
    EXPECT_EQ(stats.Model()->SkaterKeys(), (SortKeys{32, 30, 37}));
    EXPECT_EQ(stats.Ctl("List3").items, stats.Model()->Screen().lists.goalieLines);

    // A view change restores the default keys.
    Windows().Dispatch(STATS_NAME, MenuCommand("Sort_plapim"));
    Windows().Dispatch(STATS_NAME, MenuCommand("LSPlayoff"));
    EXPECT_EQ(stats.caption, "95-96 Season Playoff Statistics");
    EXPECT_EQ(stats.Model()->SkaterKeys(), (SortKeys{32, 30, 37}));

    // The headers are not lists to choose from.
    Windows().Dispatch(STATS_NAME, ClickOn("List2", 0));
    // An index of -1 means that no line is selected; an accepted click would have left 0 here.
    EXPECT_EQ(stats.Ctl("List2").listIndex, -1);

    Windows().Dispatch(STATS_NAME, MenuCommand("Main_Menu"));
    EXPECT_FALSE(Windows().IsLoaded(STATS_NAME));
    EXPECT_EQ(Windows().VisibleWindows(), Names{MAINMENU_NAME});
    EXPECT_EQ(main->State().CurrentTeam, 4);
    EXPECT_TRUE(world.dialogs.Records().empty());
}

TEST_F(StatsWindows, AllStarTeamsHaveNeitherSaveCurrentNorLastGames) {
    for (int team : {26, 27}) {
        STATS& stats = OpenStats(team);
        EXPECT_FALSE(stats.Item("File_Save_Current").visible) << team;
        EXPECT_FALSE(stats.Item("Last_Games").visible) << team;
        const std::string before = ReadFile(SetFile("cur.db"));
        // The commands are dispatched although their items are hidden. They must then do nothing
        // at all: cur.db keeps its bytes and no dialog appears.
        Windows().Dispatch(STATS_NAME, MenuCommand("File_Save_Current"));
        Windows().Dispatch(STATS_NAME, MenuCommand("Last_Games"));
        EXPECT_EQ(ReadFile(SetFile("cur.db")), before);
        EXPECT_TRUE(world.dialogs.Records().empty());
        // Going back unloads STATS, so the second team is shown by a newly opened window.
        Windows().Dispatch(STATS_NAME, MenuCommand("Main_Menu"));
    }
}

TEST_F(StatsWindows, LastGamesAfterSavingShowsNothingGainedAndWithoutTheFileSaysSo) {
    STATS& stats = OpenStats(3);
    // This has to be a copy, since the commands below rewrite List1 and the old lines are compared
    // with it twice.
    const Names shown = stats.Ctl("List1").items;
    const std::string caption = stats.caption;

    // Removing a file that is not there is no error for std::filesystem::remove, so the test does
    // not depend on whether the set came with a cur.db.
    std::filesystem::remove(SetFile("cur.db"));
    Windows().Dispatch(STATS_NAME, MenuCommand("Last_Games"));
    EXPECT_EQ(
        world.dialogs.Records(),
        std::vector{MessageRecord("You have to save the current statistics to use this option.",
                                  "File not found", MessageStyle::OkStop)});
    EXPECT_EQ(stats.Ctl("List1").items, shown);

    world.dialogs.ClearRecords();
    Windows().Dispatch(STATS_NAME, MenuCommand("File_Save_Current"));
    ASSERT_TRUE(std::filesystem::exists(SetFile("cur.db")));
    Windows().Dispatch(STATS_NAME, MenuCommand("Last_Games"));
    EXPECT_TRUE(world.dialogs.Records().empty());
    EXPECT_EQ(stats.caption, caption);
    // Nobody gained a game since the save, so everybody is listed, every figure 0.
    const Names& since = stats.Ctl("List1").items;
    // The season view leaves out players without games. The longer list therefore shows that this
    // filter is off here, which needs at least one such skater in team 3.
    EXPECT_GT(since.size(), shown.size());
    for (const std::string& line : since) {
        // Two columns stand for the rest: games played, two characters at 27, and goals, four
        // characters at 29.
        EXPECT_EQ(Column(line, 27, 2), 0) << line;
        EXPECT_EQ(Column(line, 29, 4), 0) << line;
    }
    // The table itself is as before: the next view shows the season again.
    Windows().Dispatch(STATS_NAME, MenuCommand("CSRegular"));
    EXPECT_EQ(stats.Ctl("List1").items, shown);
}

TEST_F(StatsWindows, PrintAsksForTheFileAndWritesTheReport) {
    STATS& stats = OpenStats(1);
    // A sort other than the default makes the report comparison also cover the order chosen on
    // screen.
    Windows().Dispatch(STATS_NAME, MenuCommand("Sort_plasho"));
    const std::string abbreviation = ReadFile(SetFile("tem.db")).substr(795, 3);
    const std::filesystem::path report = dir.Path() / "report.txt";

    // Answers are queued before the command that asks for them. The first one, nullopt, is a
    // cancelled prompt; the second gives the path to write.
    world.dialogs.QueueLine(std::nullopt);
    Windows().Dispatch(STATS_NAME, MenuCommand("Print_stats"));
    world.dialogs.QueueLine(report.string());
    Windows().Dispatch(STATS_NAME, MenuCommand("Print_stats"));
    const auto prompt = PromptRecord("Input filename:", "Print Stats", abbreviation + "stats.txt");
    // Exactly two prompts and nothing else: neither cancelling nor a successful print shows a
    // message.
    EXPECT_EQ(world.dialogs.Records(), (std::vector{prompt, prompt}));

    const std::string text = ReadFile(report);
    EXPECT_EQ(text, StatsReportBytes(*stats.Model()));
    // rfind with position 0 can match only at the start, so this tests what the text begins with.
    EXPECT_EQ(text.rfind("Current Season Statistics\r\n\r\n", 0), 0u);
    EXPECT_NE(text.find("\r\n" + stats.Ctl("List1").items.front() + "\r\n"), std::string::npos);
    // The closing line is 15 characters between two CR LF pairs, hence 19.
    EXPECT_EQ(text.substr(text.size() - 19), "\r\nRinkwright v1.0\r\n");

    world.dialogs.ClearRecords();
    // The folder does not exist, so the file cannot be created. The prompt is record 0 and the
    // failure message record 1.
    const std::string nowhere = (dir.Path() / "no folder" / "x.txt").string();
    world.dialogs.QueueLine(nowhere);
    Windows().Dispatch(STATS_NAME, MenuCommand("Print_stats"));
    ASSERT_EQ(world.dialogs.Records().size(), 2u);
    EXPECT_EQ(world.dialogs.Records()[1],
              MessageRecord("The file " + nowhere +
                                " could not be written, so nothing was printed. Check the name "
                                "and the folder and try again.",
                            "Print Stats", MessageStyle::OkStop));
}

TEST_F(StatsWindows, WithoutASetTheStatisticsWindowSaysSoAndOffersOnlyTheWayBack) {
    // Start builds the new program before its assignment would destroy the old one. Resetting
    // first keeps two programs from sharing the world's services.
    program.reset();
    Start(std::nullopt);
    Windows().Dispatch(MAINMENU_NAME, MenuCommand("View_Stats"));
    STATS* stats = Windows().FindAs<STATS>(STATS_NAME);
    ASSERT_NE(stats, nullptr);
    // The window opens even without a team, but has no model; code that uses Model() has to allow
    // for null.
    EXPECT_EQ(stats->Model(), nullptr);
    ASSERT_EQ(world.dialogs.Records().size(), 1u);
    EXPECT_EQ(world.dialogs.Records()[0].title, "Statistics");
    EXPECT_EQ(world.dialogs.Records()[0].style, MessageStyle::OkStop);
    EXPECT_EQ(world.dialogs.Records()[0].text, "There is no team to show: open a database first.");
    for (const char* item : {"File_Save_Current", "Statistics", "Print_stats", "Sort_stats"}) {
        EXPECT_FALSE(stats->Reachable(item)) << item;
    }
    Windows().Dispatch(STATS_NAME, MenuCommand("Main_Menu"));
    EXPECT_EQ(Windows().VisibleWindows(), Names{MAINMENU_NAME});
}

TEST_F(StatsWindows, ATeamFileThatCannotBeReadIsNamedInTheMessage) {
    // 100 bytes do not hold even one 795-byte team record. The file is cut after start-up, and
    // View_Stats is the one event sent afterwards, so the message comes from opening the window.
    std::filesystem::resize_file(SetFile("tem.db"), 100);
    Windows().Dispatch(MAINMENU_NAME, MenuCommand("View_Stats"));
    ASSERT_NE(Windows().FindAs<STATS>(STATS_NAME), nullptr);
    EXPECT_EQ(Windows().FindAs<STATS>(STATS_NAME)->Model(), nullptr);
    ASSERT_EQ(world.dialogs.Records().size(), 1u);
    const std::string& text = world.dialogs.Records()[0].text;
    EXPECT_EQ(text.rfind("The statistics of this team cannot be shown: ", 0), 0u) << text;
    EXPECT_NE(text.find("tem.db"), std::string::npos) << text;
}

TEST_F(StatsWindows, StandingsShowEachConferenceAndTheDaysOfTheSchedule) {
    // TEAMSTAT opens where MAINMENU stood instead of being centred. Two different numbers would
    // expose left and top being exchanged.
    main->place.left = 300;
    main->place.top = 400;
    TEAMSTAT& standings = OpenStandings();
    EXPECT_EQ(Windows().VisibleWindows(), Names{TEAMSTAT_NAME});
    EXPECT_EQ(standings.caption, "Current NHL Standings");
    EXPECT_EQ(standings.place.left, 300);
    EXPECT_EQ(standings.place.top, 400);

    struct Frame {
        const char* item;
        const char* visible;
    };
    // Each command must show its own frame and hide the other two, so all three are checked every
    // time. The schedule comes last and stays in view for the scrolling below.
    for (const Frame& f : {Frame{"View_Eastern", "Frame3D2"}, Frame{"View_Western", "Frame3D3"},
                           Frame{"View_Schedule", "Frame3D1"}}) {
        Windows().Dispatch(TEAMSTAT_NAME, MenuCommand(f.item));
        for (const char* frame : {"Frame3D1", "Frame3D2", "Frame3D3"}) {
            EXPECT_EQ(standings.Ctl(frame).visible, std::string(frame) == f.visible) << f.item;
        }
    }
    EXPECT_EQ(standings.Ctl("Frame3D2").caption, "Eastern Conference");
    EXPECT_EQ(standings.Ctl("Frame3D3").caption, "Western Conference");

    // Each division label: its teams, most points first.
    struct Division {
        const char* label;
        std::size_t teams;
    };
    // The four divisions add up to 26 teams, so the two all-star teams, 26 and 27, have no place
    // in the standings.
    for (const Division& d : {Division{"Label4", 6}, Division{"Label5", 7}, Division{"Label6", 6},
                              Division{"Label7", 7}}) {
        const std::string& caption = standings.Ctl(d.label).caption;
        // LabelLines would lose a first team that had no CR LF before it, so this is checked
        // before counting.
        EXPECT_EQ(caption.rfind("\r\n", 0), 0u) << d.label;
        const auto lines = LabelLines(caption);
        ASSERT_EQ(lines.size(), d.teams) << d.label;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_GE(Column(lines[i - 1], 34, 4), Column(lines[i], 34, 4)) << d.label;
        }
    }

    // The scroll bar moves a whole day either way.
    auto schedule = ReadSetSchedule(SetFiles(world.files, program->Slots().DatabasePath));
    ASSERT_TRUE(schedule);
    const auto date = [&](int game) {
        return SeasonDateKey(schedule->games.at(static_cast<std::size_t>(game)));
    };
    const int c0 = standings.Ctl("HScroll1").value;
    EXPECT_EQ(c0, standings.Model().OpeningGame());
    const std::string day0 = standings.Ctl("Label3").caption;
    // One game on is enough to change the day. If the day ran from game 40 to 44 with the bar at
    // 40, asking for 41 must land on 45: a later date, while game 44 still has the old one.
    Scroll(c0 + 1);
    const int next = standings.Ctl("HScroll1").value;
    EXPECT_GT(date(next), date(c0));
    EXPECT_EQ(date(next - 1), date(c0));
    EXPECT_NE(standings.Ctl("Label3").caption, day0);
    EXPECT_EQ(standings.Ctl("Frame3D1").caption, "Upcoming Games");
    // Going back lands on the last game of the earlier day, 44 in the same example, because the
    // game after it is already on a later date. The value may thus differ from c0 although Label3
    // reads the same.
    Scroll(next - 1);
    const int back = standings.Ctl("HScroll1").value;
    EXPECT_EQ(date(back), date(c0));
    EXPECT_GT(date(back + 1), date(c0));
    EXPECT_EQ(standings.Ctl("Label3").caption, day0);
    // A game's line in the games label and its result in the results label.
    const auto games = LabelLines(standings.Ctl("Label1").caption);
    const auto results = LabelLines(standings.Ctl("Label2").caption);
    // The two labels are read side by side, so a game needs a line in the second even when that
    // line is blank.
    EXPECT_EQ(games.size(), results.size());
    EXPECT_FALSE(games.empty());

    // Both edges hold.
    Scroll(schedule_layout::kGames - 1);
    // A game number just outside the schedule, kGames at the top and -1 at the bottom, must leave
    // the bar on the last or first game.
    Scroll(schedule_layout::kGames);
    EXPECT_EQ(standings.Ctl("HScroll1").value, schedule_layout::kGames - 1);
    Scroll(0);
    Scroll(-1);
    EXPECT_EQ(standings.Ctl("HScroll1").value, 0);

    Windows().Dispatch(TEAMSTAT_NAME, MenuCommand("Main_Menu"));
    EXPECT_FALSE(Windows().IsLoaded(TEAMSTAT_NAME));
    EXPECT_EQ(Windows().VisibleWindows(), Names{MAINMENU_NAME});
    EXPECT_TRUE(world.dialogs.Records().empty());
}

TEST_F(StatsWindows, AMissingOrShortScheduleGivesAMessageAndAnEmptyWindow) {
    for (bool missing : {true, false}) {
        world.dialogs.ClearRecords();
        if (missing) {
            std::filesystem::remove(SetFile("sch.db"));
        } else {
            // The first pass removed the file, so this creates it anew with too few bytes. The
            // temporary stream closes at the end of the statement, before the window reads the
            // file.
            std::ofstream(SetFile("sch.db"), std::ios::binary) << std::string(100, '\1');
        }
        TEAMSTAT& standings = OpenStandings();
        ASSERT_EQ(world.dialogs.Records().size(), 1u) << missing;
        const auto& told = world.dialogs.Records()[0];
        EXPECT_EQ(told.title, "Current NHL Standings");
        EXPECT_EQ(told.style, MessageStyle::OkStop);
        EXPECT_EQ(told.text.rfind("The standings and the schedule cannot be shown", 0), 0u);
        for (const char* label : {"Label1", "Label2", "Label3", "Label4", "Label7"}) {
            EXPECT_EQ(standings.Ctl(label).caption, "") << label;
        }
        // The bar is out of reach, yet the event is still sent below to show that the handler
        // copes without a schedule.
        EXPECT_FALSE(standings.Reachable("HScroll1"));
        Scroll(5); // nothing to move through
        // Switching frames does not depend on the data, so it works in the empty window too.
        Windows().Dispatch(TEAMSTAT_NAME, MenuCommand("View_Eastern"));
        EXPECT_TRUE(standings.Ctl("Frame3D2").visible);
        Windows().Dispatch(TEAMSTAT_NAME, MenuCommand("Main_Menu"));
        EXPECT_EQ(Windows().VisibleWindows(), Names{MAINMENU_NAME});
    }
}

} // namespace
} // namespace rinkwright::ui
