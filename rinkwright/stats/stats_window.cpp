/*
 * Drives the statistics screen from its own copy of the player table. OpenStats reads the team's
 * labels, builds the model and activates it; menu choices then change the view or the sort keys
 * and end in SortAndFill, which reorders table_ and rebuilds the lists in screen_. SaveCurrent
 * writes season totals to the latest-games file, and LastGames subtracts them from the present
 * totals to show what came since. Printing works from screen_, so it gives what was last shown.
 */
#include "rinkwright/stats/stats_window.h"

#include "rinkwright/frame/records/statistics_files.h"
#include "rinkwright/frame/records/team_file.h"
#include "rinkwright/frame/records/team_layout.h"

#include <algorithm>
#include <span>

namespace rinkwright {
namespace {

using statistics_layout::latest_games::kBlockSize;
using statistics_layout::latest_games::kSlotSize;
using statistics_layout::latest_games::SlotPosition;

constexpr std::string_view kCrLf = "\r\n";

int SetSize(const StatsRow& row) {
    return row.IsGoalie() ? static_cast<int>(statistics_layout::kGoalieSetValues)
                          : static_cast<int>(statistics_layout::kSkaterSetValues);
}

int PlayoffOffset(const StatsRow& row) {
    return row.IsGoalie() ? kGoaliePlayoffOffset : kSkaterPlayoffOffset;
}

// The season so far of one row, regular season and playoffs together.
LatestGamesSlot SnapshotOf(const StatsRow& row) {
    LatestGamesSlot slot;
    slot.firstName = row.firstName;
    slot.lastName = row.lastName;
    const int offset = PlayoffOffset(row);
    for (int i = 0; i < SetSize(row); ++i) {
        const int f = stats_field::kGamesPlayed + i;
        slot.values[static_cast<std::size_t>(i)] = row.Field(f) + row.Field(f + offset);
    }
    return slot;
}

} // namespace

Result<StatsTeamLabels> ReadStatsTeamLabels(const SetFiles& set, int team) {
    // Checked before the number is used to work out a file position.
    if (team < 0 || team >= team_layout::kTeams) {
        return Fail("There is no team " + std::to_string(team) + "; teams are 0 to 27");
    }
    auto record =
        set.Read(SetFile::Team, team_layout::RecordPosition(team), team_layout::kRecordSize);
    if (!record) {
        return record.error();
    }
    const ByteReader reader(*record, set.DisplayName(SetFile::Team));
    // The reader covers just this team's record, so both reads use position 0 whatever the team.
    auto name = ReadTeamName(reader, 0);
    if (!name) {
        return name.error();
    }
    auto abbreviation = ReadAbbreviation(reader, 0);
    if (!abbreviation) {
        return abbreviation.error();
    }
    return StatsTeamLabels{std::move(*name), std::move(*abbreviation)};
}

// Copies the table, so later edits to the player table do not show here. The screen stays unfilled
// until Activate is called.
StatsModel::StatsModel(const PlayerTable& table, int currentTeam, int currentGame,
                       StatsTeamLabels labels)
    : table_(CopyStatsTable(table, currentTeam)), currentTeam_(currentTeam),
      currentGame_(currentGame), labels_(std::move(labels)) {}

bool StatsModel::IsAllStarTeam() const {
    return currentTeam_ >= team_layout::kLeagueTeams;
}

void StatsModel::Activate() {
    screen_.saveCurrentVisible = !IsAllStarTeam();
    screen_.lastGamesVisible = !IsAllStarTeam();
    screen_.teamName = labels_.name;
    screen_.skaterHeader = {std::string(kSkaterHeader)};
    screen_.goalieHeader = {std::string(kGoalieHeader)};
    ChooseView(DefaultStatsView(currentGame_));
}

// Sorting comes first because FillStats keeps the table's order. The new order stays in table_, so
// rows level under the next keys remain as this sort left them. Before the first game everyone is
// listed, since nobody would have games to show.
void StatsModel::SortAndFill() {
    const StatsOffsets offsets = StatsViewOffsets(view_);
    lastSort_ = SortStats(table_, offsets, skaterKeys_, goalieKeys_);
    screen_.lists = FillStats(table_, offsets, currentGame_ <= 0);
}

void StatsModel::ChooseView(StatsView view) {
    view_ = view;
    screen_.caption = std::string(StatsViewCaption(view));
    // A new view drops the sort chosen before, for both groups.
    skaterKeys_ = kDefaultSkaterKeys;
    goalieKeys_ = kDefaultGoalieKeys;
    SortAndFill();
}

bool StatsModel::ChooseSort(std::string_view item) {
    const SortItem* sort = FindSortItem(item);
    if (sort == nullptr) {
        return false;
    }
    (sort->goalies ? goalieKeys_ : skaterKeys_) = sort->keys;
    SortAndFill();
    return true;
}

// View names are tried first, then sort names. False means the item is neither, and nothing has
// changed.
bool StatsModel::OnMenu(std::string_view item) {
    if (const auto view = StatsViewOfItem(item)) {
        ChooseView(*view);
        return true;
    }
    return ChooseSort(item);
}

// An empty result means the save succeeded; otherwise the notice says why not.
std::optional<StatsNotice> StatsModel::SaveCurrent(const SetFiles& set) const {
    const std::string caption(kSaveCurrentTitle);
    if (IsAllStarTeam()) {
        return StatsNotice{"The all-star teams have no saved statistics.", caption};
    }
    FileAccess& files = set.Files();
    const std::filesystem::path path = set.Path(SetFile::LatestGames);
    Bytes existing;
    if (files.Exists(path)) {
        auto all = files.ReadAll(path);
        if (!all) {
            return StatsNotice{all.error().message, caption};
        }
        existing = std::move(*all);
    }
    // A skater's slot keeps the last bytes it had, so the block starts from the file.
    const auto start = static_cast<std::size_t>(SlotPosition(currentTeam_, 1) - 1);
    Bytes block(kBlockSize, 0);
    if (existing.size() > start) {
        // The file may end inside this team's block; the bytes it lacks stay zero.
        const std::size_t have = std::min(kBlockSize, existing.size() - start);
        std::copy_n(existing.begin() + static_cast<std::ptrdiff_t>(start), have, block.begin());
    }
    // Slots follow the table's present order, which depends on the last sort. LastGames therefore
    // finds players by name and not by slot number.
    for (int r = 1; r <= kStatsRows; ++r) {
        const StatsRow& row = table_[r];
        EncodeLatestGamesSlot(SnapshotOf(row), row.IsGoalie(),
                              std::span(block)
                                  .subspan(static_cast<std::size_t>(r - 1) * kSlotSize)
                                  .first<kSlotSize>());
    }
    Status written;
    // A file that ends exactly at start can still take the block at its end. A shorter one would
    // leave a gap, so it is rebuilt whole.
    if (files.Exists(path) && existing.size() >= start) {
        written = set.Write(SetFile::LatestGames, start + 1, block);
    } else {
        // A new file, or one that ends before this team's block: the teams before it get
        // empty blocks.
        existing.resize(start, 0);
        existing.insert(existing.end(), block.begin(), block.end());
        written = files.WriteAll(path, existing);
    }
    if (!written) {
        return StatsNotice{written.error().message, caption};
    }
    return std::nullopt;
}

std::optional<StatsNotice> StatsModel::LastGames(const SetFiles& set) {
    if (IsAllStarTeam()) {
        return std::nullopt; // the command is not offered
    }
    const StatsNotice missing{std::string(kNoSavedStatistics),
                              std::string(kNoSavedStatisticsCaption)};
    auto bytes = set.ReadAll(SetFile::LatestGames);
    // An unreadable file and unreadable slots give the same notice as having no saved statistics.
    if (!bytes) {
        return missing;
    }
    auto slots =
        ReadLatestGames(ByteReader(*bytes, set.DisplayName(SetFile::LatestGames)), currentTeam_);
    if (!slots) {
        return missing;
    }
    // The differences are worked out in table_ itself so that sorting and filling can be reused;
    // this copy brings back the real totals and row order at the end.
    const StatsTable kept = table_;
    for (int record = 1; record <= kStatsRows; ++record) {
        const auto& slot = (*slots)[static_cast<std::size_t>(record - 1)];
        if (!slot) {
            continue;
        }
        int found = 0;
        // Both names must match, and the first such row is taken. A saved player who is no longer
        // in the table is passed over.
        for (int r = 1; r <= kStatsRows && found == 0; ++r) {
            if (table_[r].firstName == slot->firstName && table_[r].lastName == slot->lastName) {
                found = r;
            }
        }
        if (found == 0) {
            continue;
        }
        // The record's own row says how many values it holds.
        const StatsRow& kind = table_[record];
        const int offset = PlayoffOffset(kind);
        StatsRow& row = table_[found];
        for (int i = 0; i < SetSize(kind); ++i) {
            const int n = stats_field::kGamesPlayed + i;
            // The result goes into the regular field: 20 goals and 3 in the playoffs, less 18
            // saved, leaves 5.
            row.Field(n) =
                row.Field(n) + row.Field(n + offset) - slot->values[static_cast<std::size_t>(i)];
        }
    }
    bool anyGames = false;
    for (int r = 1; r <= kStatsRows; ++r) {
        anyGames = anyGames || table_[r].fields[stats_field::kGamesPlayed] > 0;
    }
    // The differences lie in the regular block, so offsets of 0 are used whatever view is chosen.
    // The sort keys stay as they are, and so does the caption.
    const StatsOffsets regular{0, 0};
    lastSort_ = SortStats(table_, regular, skaterKeys_, goalieKeys_);
    // If nobody has played since the save, everyone is listed instead of leaving the lists empty.
    screen_.lists = FillStats(table_, regular, currentGame_ <= 0 || !anyGames);
    // The lists hold finished text, so they keep showing the differences after the totals return.
    table_ = kept;
    return std::nullopt;
}

std::string StatsModel::PrintText() const {
    std::string t = screen_.caption;
    t += kCrLf;
    t += kCrLf;
    t += screen_.teamName;
    t += kCrLf;
    t += kCrLf;
    t += kSkaterHeader;
    t += kCrLf;
    // As long as kSkaterHeader; the goalie rule below has the 69 of kGoalieHeader. A change to
    // either header has to be followed here.
    t += std::string(66, '-');
    t += kCrLf;
    for (const std::string& line : screen_.lists.skaterLines) {
        t += line;
        t += kCrLf;
    }
    t += kCrLf;
    t += kGoalieHeader;
    t += kCrLf;
    t += std::string(69, '-');
    t += kCrLf;
    for (const std::string& line : screen_.lists.goalieLines) {
        t += line;
        t += kCrLf;
    }
    t += kCrLf;
    t += kReportSignature;
    return t;
}

std::string StatsModel::DefaultPrintFileName() const {
    return labels_.abbreviation + "stats.txt";
}

std::optional<StatsNotice> StatsModel::Print(FileAccess& files,
                                             const std::filesystem::path& path) const {
    // Adds a line end after the signature, which PrintText leaves off.
    const Status written = files.CreateText(path, PrintText() + std::string(kCrLf));
    if (!written) {
        return StatsNotice{written.error().message, std::string(kPrintTitle)};
    }
    return std::nullopt;
}

Result<StatsModel> OpenStats(const SetFiles& set, const PlayerTable& table, int currentTeam,
                             int currentGame) {
    auto labels = ReadStatsTeamLabels(set, currentTeam);
    if (!labels) {
        return labels.error();
    }
    StatsModel model(table, currentTeam, currentGame, std::move(*labels));
    // Fills the screen before the model is handed out, so callers need not activate it themselves.
    model.Activate();
    return model;
}

} // namespace rinkwright
