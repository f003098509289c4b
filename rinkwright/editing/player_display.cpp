/*
 * Turns one row of a loaded team into the captions, colours and visibility held in PlayerPanels, a
 * map from control name to state. ShowPlayer is the full refresh: it fills gaps in the row,
 * chooses the skater or goalie layout, writes the value labels and ends with ShowStatistics and
 * CheckNumber. Those two and ShowField also work alone, so an editor can repaint one part after
 * one change. Plain strings join the tables to the map, and a name the PlayerPanels constructor
 * did not create throws.
 */
#include "rinkwright/editing/player_display.h"

#include "rinkwright/editing/fixed_tables.h"
#include "rinkwright/frame/records/key_layout.h"

#include <array>
#include <span>
#include <stdexcept>
#include <utility>

namespace rinkwright {
namespace {

constexpr int kLastGameOfSeason = 112;
constexpr int kLargestExperience = 5;
constexpr int kHeightWhenMissing = 73;
constexpr int kWeightWhenMissing = 200;
constexpr int kFirstGoalieLine = 26;

struct Caption {
    std::string_view label;
    std::string_view skater;
    std::string_view goalie; // empty: a skater-only cell
};

// The caption labels whose text depends on the kind of player.
constexpr std::array<Caption, 17> kCaptions = {{
    {"Label3", "Shoots:", "Catches:"},
    {"Label5", "Speed:", "Glove Left:"},
    {"Label7", "Agility:", "Glove Right:"},
    {"Label9", "Weight:", "Weight:"},
    {"Label11", "Shot Power:", "Stick Left:"},
    {"Label13", "Checking:", "Stick Right:"},
    {"Label15", "Stickhandling:", "Speed:"},
    {"Label17", "Accuracy:", "Agility:"},
    {"Label19", "Height:", "Height:"},
    {"Label21", "Passing:", "Puckcontrol:"},
    {"Label23", "Offense:", "Offense:"},
    {"Label25", "Defense:", "Defense:"},
    {"Label27", "Aggression:", ""},
    {"Label29", "Endurance:", ""},
    {"Label31", "Bias:", ""},
    {"Label35", "Fighting:", ""},
    {"Label37", "Faceoffs:", ""},
}};

// Aggression, Endurance, Bias, Fighting and Faceoffs: captions, values and spins.
constexpr std::array<std::string_view, 15> kSkaterOnlyCells = {
    "Label27", "Label28", "Label29", "Label30", "Label31", "Label32", "Label35", "Label36",
    "Label37", "Label38", "Spin12",  "Spin13",  "Spin14",  "Spin16",  "Spin17"};

struct RatingLabel {
    int field;
    std::string_view label;
};

constexpr std::array<RatingLabel, 10> kSharedRatings = {{{9, "Label6"},
                                                         {10, "Label8"},
                                                         {14, "Label16"},
                                                         {15, "Label18"},
                                                         {18, "Label24"},
                                                         {19, "Label26"},
                                                         {20, "Label28"},
                                                         {21, "Label30"},
                                                         {22, "Label32"},
                                                         {27, "Label38"}}};
// The two tables send different fields to the same three labels: field 12 goes to Label14 for a
// goalie but to Label12 for a skater. They must keep equal lengths, because the conditional
// expressions choosing between them need one array type.
constexpr std::array<RatingLabel, 3> kGoalieRatings = {
    {{11, "Label12"}, {12, "Label14"}, {24, "Label22"}}};
constexpr std::array<RatingLabel, 3> kSkaterRatings = {
    {{12, "Label12"}, {13, "Label14"}, {17, "Label22"}}};

int F(const PlayerRow& row, int field) {
    return row.fields[static_cast<std::size_t>(field)];
}
int& F(PlayerRow& row, int field) {
    return row.fields[static_cast<std::size_t>(field)];
}

// Holds the first field of each run of statistics. A playoff run starts right after its season
// run, so its start depends on the number of columns: from 54, nine skater columns lead to 63 and
// eleven goalie columns to 65.
struct StatsView {
    std::string_view caption;
    int skaterFirst;
    int goalieFirst;
};
constexpr std::array<StatsView, 4> kStatsViews = {{
    {"95-96 Season Stats", 54, 54},
    {"95-96 Season Playoff Stats", 63, 65},
    {"Current Season Stats", 29, 29},
    {"Current Season Playoff Stats", 38, 40},
}};

// The widths add up to the length of the matching header, 33 for a skater and 42 for a goalie;
// change both together or values drift from their titles.
constexpr std::array<std::size_t, 9> kSkaterWidths = {2, 4, 4, 4, 4, 3, 4, 4, 4};
constexpr std::array<std::size_t, 11> kGoalieWidths = {2, 3, 3, 3, 3, 3, 5, 4, 5, 5, 6};
constexpr std::string_view kSkaterHeader = "GP   G   A   P  PP SH  PM   S +/-";
constexpr std::string_view kGoalieHeader = "GP  W  L  T SO EN  MIN  GA  GAA   SA    S%";
// Goalie columns, counted from 0, whose integers carry implied decimals: 345 is an average of
// 3.45, 912 a percentage of .912.
constexpr std::size_t kGoalsAgainstAverage = 8;
constexpr std::size_t kSavePercentage = 10;

// value / 10^digits written the way a decimal number prints: no leading zero before the
// point, no trailing zeros, no point for a whole number ("3", ".5", "3.45").
std::string PlainDecimal(int value, int digits) {
    int scale = 1;
    for (int i = 0; i < digits; ++i) {
        scale *= 10;
    }
    const bool negative = value < 0;
    // Widened before the negation because the lowest int has no positive counterpart that fits an
    // int.
    const long long v = negative ? -static_cast<long long>(value) : value;
    const long long whole = v / scale;
    long long fraction = v % scale;
    std::string out = negative ? "-" : "";
    if (whole > 0) {
        out += std::to_string(whole);
    }
    if (fraction > 0) {
        std::string f = std::to_string(fraction);
        // Restores zeros lost in the integer remainder: with two digits, 305 leaves 5, padded to
        // 05, so the result is 3.05 and not 3.5.
        f.insert(0, static_cast<std::size_t>(digits) - f.size(), '0');
        while (!f.empty() && f.back() == '0') {
            f.pop_back();
        }
        out += "." + f;
    }
    if (whole == 0 && fraction == 0) {
        out = "0";
    }
    return out;
}

// Pads the short form from PlainDecimal by its length and the place of the point: 300 arrives as 3
// and becomes 3.00, 1000 becomes 10.0, 50 arrives as .5 and becomes 0.50, 350 becomes 3.50. Longer
// texts such as 12.34 pass unchanged.
std::string GoalsAgainstText(int value) {
    std::string t = PlainDecimal(value, 2);
    const bool point = t.find('.') != std::string::npos;
    if (t.size() == 1) {
        t += ".00";
    } else if (t.size() == 2 && !point) {
        t += ".0";
    } else if (t.size() == 2) {
        t = "0" + t + "0";
    } else if (t.size() == 3 && t[0] == '.') {
        t = "0" + t;
    } else if (t.size() == 3 && t[1] == '.') {
        t += "0";
    }
    return t;
}

std::string SavePercentageText(int value) {
    // PlainDecimal returns a bare 0 here, which the one-character case below would turn into
    // 0.000.
    if (value == 0) {
        return ".000";
    }
    std::string t = PlainDecimal(value, 3);
    if (t.size() == 1) {
        t += ".000";
    } else if (t.size() == 2) {
        t += "00";
    } else if (t.size() == 3) {
        t += "0";
    }
    return t;
}

void SetLabel(PlayerPanels& panels, std::string_view label, std::string text) {
    panels[label].caption = std::move(text);
}

} // namespace

// A control must be created here before other code can use it: the map's operator[] adds a missing
// name, while the operator[] of this class throws.
PlayerPanels::PlayerPanels() {
    const std::array<std::string_view, 25> plain = {
        "Text5",   "Spin18",  "Frame3D6", "Label47", "Label48", "Label39", "Label4",
        "Label6",  "Label8",  "Label10",  "Label12", "Label14", "Label16", "Label18",
        "Label20", "Label22", "Label24",  "Label26", "Label28", "Label30", "Label32",
        "Label34", "Label36", "Label38",  "Label45"};
    for (std::string_view name : plain) {
        controls_[std::string(name)] = {};
    }
    for (int spin = 1; spin <= 17; ++spin) {
        if (spin != 15) {
            controls_["Spin" + std::to_string(spin)] = {};
        }
    }
    for (const Caption& c : kCaptions) {
        controls_[std::string(c.label)].caption = std::string(c.skater);
    }
    controls_["Label1"].caption = "Position:";
    controls_["Label33"].caption = "Experience:";
    controls_["Label44"].caption = "Status:";
    controls_["Label2"].visible = false; // the experience word is kept but never shown
    controls_["Text5"].foreColor = kNumberNormal;
    controls_["Text5"].backColor = kNumberNormalBack;
    controls_["Frame3D2"] = {};
    controls_["Frame3D3"] = {};
    controls_["Frame3D4"] = {};
    controls_["Label40"] = {};
    controls_["Label41"] = {};
    controls_["Frame3D5"] = {"This number is retired", {}, false, ui::Black};
    controls_["Label46"] = {};
}

PanelControl& PlayerPanels::operator[](std::string_view name) {
    const auto it = controls_.find(name);
    if (it == controls_.end()) {
        throw std::out_of_range("no panel control " + std::string(name));
    }
    return it->second;
}

const PanelControl& PlayerPanels::operator[](std::string_view name) const {
    const auto it = controls_.find(name);
    if (it == controls_.end()) {
        throw std::out_of_range("no panel control " + std::string(name));
    }
    return it->second;
}

std::string RatingText(int value) {
    return std::to_string(25 + 5 * value);
}

std::string HeightText(int inches) {
    const int feet = inches / 12;
    const int rest = inches - 12 * feet;
    // Only the last digit of the feet fits the label, as it always has.
    const int lastDigit = (feet % 10 + 10) % 10;
    return std::to_string(lastDigit) + "-" + std::to_string(rest);
}

// Two stored runs share one displayed scale: 3 and 10 both show 60. The number on screen therefore
// cannot be turned back into the stored value.
int FightingShown(int value) {
    return 20 * (value < 7 ? value : value - 7);
}

// The injury field holds the last game missed, so the games left are that number less the current
// game. At game 40, a value of 41 gives one game, 45 gives 5 games and 113 the rest of the season,
// while 40 is reset to 0. The one-game test comes first, so at game 112 a value of 113 still reads
// as one game.
std::string InjuryStatusText(PlayerRow& row, int currentGame) {
    int& lastGame = F(row, field::kInjury);
    if (lastGame <= currentGame) {
        lastGame = 0;
    }
    if (lastGame == 0) {
        return "Available";
    }
    const std::string injury(InjuryText(F(row, 16)));
    if (lastGame - currentGame == 1) {
        return "Out 1 game with " + injury + ".";
    }
    if (lastGame > kLastGameOfSeason) {
        return "Out for the season with " + injury + ".";
    }
    return "Out " + std::to_string(lastGame - currentGame) + " games with " + injury + ".";
}

// Captions without a goalie text are left alone because the second loop hides their cells. The
// values are not rewritten, only captions and visibility.
void ApplyLayout(bool goalie, PlayerPanels& panels) {
    for (const Caption& c : kCaptions) {
        if (!goalie) {
            SetLabel(panels, c.label, std::string(c.skater));
        } else if (!c.goalie.empty()) {
            SetLabel(panels, c.label, std::string(c.goalie));
        }
    }
    for (std::string_view cell : kSkaterOnlyCells) {
        panels[cell].visible = !goalie;
    }
}

std::string_view ValueLabelOf(int f, bool goalie) {
    for (const RatingLabel& r : kSharedRatings) {
        if (r.field == f) {
            return r.label;
        }
    }
    for (const RatingLabel& r : goalie ? kGoalieRatings : kSkaterRatings) {
        if (r.field == f) {
            return r.label;
        }
    }
    switch (f) {
    case field::kHeight:
        return "Label20";
    case field::kWeight:
        return "Label10";
    case field::kFighting:
        return "Label36";
    case 23:
        return "Label2";
    default:
        return {};
    }
}

void ShowField(const PlayerRow& row, int f, PlayerPanels& panels) {
    const bool goalie = row.IsGoalie();
    const std::string_view label = ValueLabelOf(f, goalie);
    // Fields with their own format come first: their labels are not empty, so the last branch
    // would otherwise print them as ratings.
    if (f == field::kHeight) {
        SetLabel(panels, label, HeightText(F(row, f)));
    } else if (f == field::kWeight) {
        SetLabel(panels, label, std::to_string(F(row, f)));
    } else if (f == field::kFighting) {
        SetLabel(panels, label, std::to_string(FightingShown(F(row, f))));
    } else if (f == 23) {
        SetLabel(panels, label, std::string(ExperienceWord(F(row, f))));
    } else if (!label.empty()) {
        SetLabel(panels, label, RatingText(F(row, f)));
    }
    SetLabel(panels, "Label34", std::string(StatusWord(F(row, field::kStatus))));
}

void ShowStatistics(const PlayerRow& row, int statsView, PlayerPanels& panels,
                    ui::Dialogs& dialogs) {
    // Views count from 1 and the table from 0; an out-of-range view falls back to 1, keeping the
    // index valid.
    const int view = statsView >= 1 && statsView <= 4 ? statsView : 1;
    const StatsView& v = kStatsViews[static_cast<std::size_t>(view - 1)];
    const bool goalie = row.IsGoalie();
    SetLabel(panels, "Frame3D4", std::string(v.caption));
    const int first = goalie ? v.goalieFirst : v.skaterFirst;
    const std::span<const std::size_t> widths = goalie
                                                    ? std::span<const std::size_t>(kGoalieWidths)
                                                    : std::span<const std::size_t>(kSkaterWidths);
    std::string line;
    bool invalid = false;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const int value = F(row, first + static_cast<int>(i));
        std::string t;
        if (goalie && i == kGoalsAgainstAverage) {
            t = GoalsAgainstText(value);
        } else if (goalie && i == kSavePercentage) {
            t = SavePercentageText(value);
        } else {
            t = std::to_string(value);
        }
        // The X must replace the text before the padding is computed: the sizes are unsigned, so
        // an overlong text would wrap to a huge count. The two-wide first column turns 100 into X.
        if (t.size() > widths[i]) {
            t = "X";
            invalid = true;
        }
        line += std::string(widths[i] - t.size(), ' ') + t;
    }
    SetLabel(panels, "Label40", std::string(goalie ? kGoalieHeader : kSkaterHeader));
    SetLabel(panels, "Label41", line);
    if (invalid) {
        // One box per refresh, however many columns overflow.
        dialogs.Message("This player has an invalid set of stats. You should enter a new set of "
                        "stats to correct the error.",
                        "Invalid set of stats", ui::MessageStyle::OkStop);
    }
}

void StatsPanel_Click(const LoadedTeam& team, DisplayState& state, PlayerPanels& panels,
                      ui::Dialogs& dialogs) {
    // Runs 1, 2, 3, 4 and back to 1; an out-of-range view also restarts at 1.
    state.statsView = state.statsView >= 4 || state.statsView < 1 ? 1 : state.statsView + 1;
    ShowStatistics(team.table[state.currentRow], state.statsView, panels, dialogs);
}

// Reads the number from the row, not from the box, so callers must store a new number first.
// Either a duplicate in the squad or a retired number gives the warning colours, but only the
// latter shows the notice.
void CheckNumber(const LoadedTeam& team, const DisplayState& state, PlayerPanels& panels) {
    PanelControl& box = panels["Text5"];
    auto colour = [&box](bool warn) {
        box.foreColor = warn ? kNumberWarning : kNumberNormal;
        box.backColor = warn ? kNumberWarningBack : kNumberNormalBack;
    };
    // Starts from the normal colours because the tests below only switch the warning on.
    colour(false);
    const int number = F(team.table[state.currentRow], field::kNumber);
    for (int line = 1; line <= SquadLines::size(); ++line) {
        const int row = team.squad[line];
        // An empty line holds nobody, so it cannot hold a duplicate either.
        if (row == 0 || F(team.table[row], field::kNumber) != number) {
            continue;
        }
        // The player's own squad line matches too, so only a different row counts as a duplicate.
        if (row != state.currentRow) {
            colour(true);
            break;
        }
    }
    const RetiredNumber* retired = FindRetiredNumber(state.currentTeam, number);
    PanelControl& notice = panels["Frame3D5"];
    if (retired != nullptr) {
        SetLabel(panels, "Label46", "It belonged to " + std::string(retired->holder) + ".");
        notice.caption = "This number is retired";
        notice.visible = true;
        colour(true);
    } else {
        notice.visible = false;
    }
}

// The order matters: names are blanked while position 0 still marks an empty row, and the position
// is filled in before the layout is chosen from it. Corrections go into the team's own row, so
// merely showing a player can change the loaded data.
void ShowPlayer(LoadedTeam& team, DisplayState& state, PlayerPanels& panels, ui::Dialogs& dialogs) {
    PlayerRow& row = team.table[state.currentRow];
    if (F(row, field::kPosition) == 0) {
        row.texts[text::kFirstName].clear();
        row.texts[text::kLastName].clear();
    }
    SetLabel(panels, "Label47", row.texts[text::kFirstName].bytes());
    SetLabel(panels, "Label48", row.texts[text::kLastName].bytes());
    panels["Text5"].text = std::to_string(F(row, field::kNumber));

    const int hand = F(row, field::kFirstAttribute);
    const bool goalieHand = row.IsGoalie();
    // The hand code is mirrored between the kinds: 1 is right for a skater, 0 is right for a
    // goalie. Other values leave the label blank. Hand_Click writes the same coding.
    if (hand == 0 || hand == 1) {
        const bool right = goalieHand ? hand == 0 : hand == 1;
        SetLabel(panels, "Label4", right ? "Right" : "Left");
    } else {
        SetLabel(panels, "Label4", "");
    }

    if (F(row, field::kPosition) == 0) {
        const bool goalieLine = state.selectedSquadLine >= kFirstGoalieLine;
        F(row, field::kPosition) = goalieLine ? key_layout::kGoalie : key_layout::kCentre;
    }
    SetLabel(panels, "Label39", std::string(PositionLabel(F(row, field::kPosition))));
    // Asked again because the position may have been set just above.
    const bool goalie = row.IsGoalie();
    ApplyLayout(goalie, panels);

    if (F(row, 23) > kLargestExperience) {
        F(row, 23) = kLargestExperience;
    }
    SetLabel(panels, "Label2", std::string(ExperienceWord(F(row, 23))));

    // Zero means missing here. The defaults must be stored before the labels below read the row,
    // which then show 200 and 6-1.
    if (F(row, field::kWeight) == 0) {
        F(row, field::kWeight) = kWeightWhenMissing;
    }
    if (F(row, field::kHeight) == 0) {
        F(row, field::kHeight) = kHeightWhenMissing;
    }

    // Fills the skater-only labels for a goalie too: they are hidden now, but Label39_Click can
    // reveal them through ApplyLayout, which writes no values.
    for (const RatingLabel& r : kSharedRatings) {
        SetLabel(panels, r.label, RatingText(F(row, r.field)));
    }
    for (const RatingLabel& r : goalie ? kGoalieRatings : kSkaterRatings) {
        SetLabel(panels, r.label, RatingText(F(row, r.field)));
    }
    SetLabel(panels, "Label10", std::to_string(F(row, field::kWeight)));
    SetLabel(panels, "Label20", HeightText(F(row, field::kHeight)));
    SetLabel(panels, "Label36", std::to_string(FightingShown(F(row, field::kFighting))));
    SetLabel(panels, "Label34", std::string(StatusWord(F(row, field::kStatus))));
    SetLabel(panels, "Label45", InjuryStatusText(row, state.currentGame));

    ShowStatistics(row, state.statsView, panels, dialogs);
    CheckNumber(team, state, panels);
}

} // namespace rinkwright
