#pragma once

#include "rinkwright/editing/player_table.h"
#include "rinkwright/frame/records/result.h"
#include "rinkwright/frame/records/set_files.h"
#include "rinkwright/stats/stats_lines.h"
#include "rinkwright/stats/stats_table.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rinkwright {

// A message the window shows in a box with the stop icon.
struct StatsNotice {
    std::string text;
    std::string caption;
    friend bool operator==(const StatsNotice&, const StatsNotice&) = default;
};

inline constexpr std::string_view kNoSavedStatistics =
    "You have to save the current statistics to use this option.";
inline constexpr std::string_view kNoSavedStatisticsCaption = "File not found";
inline constexpr std::string_view kPrintPrompt = "Input filename:";
inline constexpr std::string_view kPrintTitle = "Print Stats";
inline constexpr std::string_view kSaveCurrentTitle = "Save Current";
inline constexpr std::string_view kReportSignature = "Rinkwright v1.0";

// What the window shows of its team, read from the team record.
struct StatsTeamLabels {
    std::string name;         // the 25 characters up to the first NUL
    std::string abbreviation; // the first 3 bytes of the record, up to the first NUL
};

Result<StatsTeamLabels> ReadStatsTeamLabels(const SetFiles& set, int team);

// Everything the statistics window shows, as data for its view to draw.
struct StatsScreen {
    std::string caption;
    std::string teamName;                  // Label1
    std::vector<std::string> skaterHeader; // List2
    std::vector<std::string> goalieHeader; // List4
    StatsLists lists;                      // List1, List3 and where List3 and List4 go
    bool saveCurrentVisible = true;        // File_Save_Current
    bool lastGamesVisible = true;          // Last_Games
};

// The logic of the statistics window `STATS`: its own copy of the loaded team and one
// method per menu command. The window asks, shows and writes through the file layer; the
// view mirrors `Screen()` after every call.
class StatsModel {
public:
    StatsModel(const PlayerTable& table, int currentTeam, int currentGame, StatsTeamLabels labels);

    // The window's activation: the menus an all-star team has, the team name, the headers,
    // the default keys and the view the season's progress suggests, sorted and filled.
    void Activate();

    // "CSRegular", "CSPlayoff", "LSRegular", "LSPlayoff" and every `Sort_...` item; false for
    // an item that is neither.
    bool OnMenu(std::string_view item);
    // A view change restores the default keys.
    void ChooseView(StatsView view);
    // Changes the skater or the goalie keys only, then sorts and fills both lists.
    bool ChooseSort(std::string_view item);

    // "&Save Current": the 92 rows in their present order into the team's block of cur.db.
    // All-star teams have no block. A failure comes back as the message to show.
    std::optional<StatsNotice> SaveCurrent(const SetFiles& set) const;

    // "&Last Game(s)": the lists show what was gained since the last save, the table and the
    // view stay as they were. A missing or incomplete cur.db gives the message to show.
    std::optional<StatsNotice> LastGames(const SetFiles& set);

    // "&Print": the report of what the lists show, its proposed file name, and the file
    // written as the report followed by CR LF.
    std::string PrintText() const;
    std::string DefaultPrintFileName() const;
    std::optional<StatsNotice> Print(FileAccess& files, const std::filesystem::path& path) const;

    const StatsScreen& Screen() const { return screen_; }
    const StatsTable& Table() const { return table_; }
    StatsView View() const { return view_; }
    SortKeys SkaterKeys() const { return skaterKeys_; }
    SortKeys GoalieKeys() const { return goalieKeys_; }
    bool IsAllStarTeam() const;
    // The outcome of the last sort of the table (the last-games sort included).
    const SortOutcome& LastSort() const { return lastSort_; }

private:
    void SortAndFill();

    StatsTable table_;
    int currentTeam_;
    int currentGame_;
    StatsTeamLabels labels_;
    StatsView view_ = StatsView::CurrentRegular;
    SortKeys skaterKeys_ = kDefaultSkaterKeys;
    SortKeys goalieKeys_ = kDefaultGoalieKeys;
    SortOutcome lastSort_;
    StatsScreen screen_;
};

// Opening the window from the main window: the team's labels from the team file, the copy
// of the table, the activation.
Result<StatsModel> OpenStats(const SetFiles& set, const PlayerTable& table, int currentTeam,
                             int currentGame);

} // namespace rinkwright
