/*
 * Turns a field's name into its number in the player table, and a number back into the wording the
 * window uses. Skaters and goalies share one row of numbered fields, yet many numbers mean
 * different things to them, so both directions need the kind of player. Names are normalised and
 * looked up in one table; labels try the statistics runs first, then the leading fields, the
 * attribute captions and the numbered leftovers. The two directions are not inverses: "experience"
 * finds field 23, labelled "Experience rating", while the label "Experience" belongs to the status
 * field.
 */
#include "rinkwright/editing/field_names.h"

#include "rinkwright/editing/player_table.h"

#include <array>
#include <string>

namespace rinkwright {
namespace {

// One accepted spelling with its field for either kind of player. Several spellings may share a
// field, as "shoots" and "hand" both give 8 for a skater.
struct Named {
    // FieldByName normalises its input before comparing, so an entry with a capital or a separator
    // could not match.
    std::string_view name; // lower case, no separators
    int skater;            // -1: not a skater's field
    int goalie;            // -1: not a goalie's field
};

// Keep the size equal to the number of entries. A larger size would add entries with an empty name
// and fields 0, and an empty or separator-only input would then match field 0.
constexpr std::array<Named, 33> kNames = {{
    {"team", 1, 1},
    {"number", 2, 2},
    {"position", 3, 3},
    {"height", 4, 4},
    {"weight", 5, 5},
    {"status", 6, 6},
    {"injury", 7, 7},
    {"shoots", 8, -1},
    {"catches", -1, 8},
    {"hand", 8, 8},
    {"speed", 9, 14},
    {"gloveleft", -1, 9},
    {"agility", 10, 15},
    {"gloveright", -1, 10},
    {"stickleft", -1, 11},
    {"shotpower", 12, -1},
    {"stickright", -1, 12},
    {"checking", 13, -1},
    {"stickhandling", 14, -1},
    {"accuracy", 15, -1},
    {"injurykind", 16, 16},
    {"passing", 17, -1},
    {"offense", 18, 18},
    {"defense", 19, 19},
    {"aggression", 20, -1},
    {"endurance", 21, -1},
    {"bias", 22, -1},
    {"experience", 23, 23},
    {"puckcontrol", -1, 24},
    {"faceoffs", 27, -1},
    {"fighting", 28, -1},
    {"returngame", 7, 7},
    {"jersey", 2, 2},
}};

// The index is the offset inside one statistics run, so the same nine words serve regular season
// and playoffs alike.
constexpr std::array<std::string_view, 9> kSkaterColumns = {
    "Games played",       "Goals",           "Assists", "Points",    "Power-play goals",
    "Short-handed goals", "Penalty minutes", "Shots",   "Plus/minus"};
constexpr std::array<std::string_view, 11> kGoalieColumns = {
    "Games played",  "Wins",           "Losses",
    "Ties",          "Shutouts",       "Empty-net goals",
    "Minutes",       "Goals against",  "Goals-against average",
    "Shots against", "Save percentage"};

// Fields 8..28: the cell captions without their colons; empty where no cell shows it.
constexpr std::array<std::string_view, 21> kSkaterAttributes = {"Shoots",
                                                                "Speed",
                                                                "Agility",
                                                                "",
                                                                "Shot Power",
                                                                "Checking",
                                                                "Stickhandling",
                                                                "Accuracy",
                                                                "Status (injury kind)",
                                                                "Passing",
                                                                "Offense",
                                                                "Defense",
                                                                "Aggression",
                                                                "Endurance",
                                                                "Bias",
                                                                "Experience rating",
                                                                "",
                                                                "",
                                                                "",
                                                                "Faceoffs",
                                                                "Fighting"};
// Index = field - 8, as for skaters, but with the goalie's own meanings: "Speed" at index 6 is
// field 14, where a skater has stickhandling. The empty strings keep later captions on their
// fields.
constexpr std::array<std::string_view, 21> kGoalieAttributes = {"Catches",
                                                                "Glove Left",
                                                                "Glove Right",
                                                                "Stick Left",
                                                                "Stick Right",
                                                                "",
                                                                "Speed",
                                                                "Agility",
                                                                "Status (injury kind)",
                                                                "",
                                                                "Offense",
                                                                "Defense",
                                                                "",
                                                                "",
                                                                "",
                                                                "Experience rating",
                                                                "Puckcontrol",
                                                                "",
                                                                "",
                                                                "",
                                                                ""};

// A block of consecutive fields shown together, covering first up to but not including first +
// values.
struct StatisticsRun {
    std::string_view view;
    int first;  // the run's first field
    int values; // 9 for a skater, 11 for a goalie
};

// The four views of the statistics panel, each a run of consecutive fields.
std::optional<StatisticsRun> RunOf(int field, bool goalie) {
    // The width also sets where the playoff runs begin: directly after the season run, 9 fields on
    // for a skater and 11 for a goalie. The same field can therefore fall in different views for
    // the two kinds.
    const int values = goalie ? 11 : 9;
    const std::array<StatisticsRun, 4> runs = {{
        {"95-96 Season Stats", field::kFirstCareer, values},
        {"95-96 Season Playoff Stats", field::kFirstCareer + values, values},
        {"Current Season Stats", field::kFirstSeason, values},
        {"Current Season Playoff Stats", field::kFirstSeason + values, values},
    }};
    for (const StatisticsRun& run : runs) {
        if (field >= run.first && field < run.first + run.values) {
            return run;
        }
    }
    return std::nullopt;
}

} // namespace

// The view refers to a string literal, so it stays valid after the local run is gone.
std::string_view StatisticsViewOf(int f, bool goalie) {
    const auto run = RunOf(f, goalie);
    return run ? run->view : std::string_view();
}

// Does not fail: a number that fits no group, negative ones included, still gets a "Field n" text.
std::string FieldLabel(int f, bool goalie) {
    // The runs must be tried before the "Unused" ranges below, which span the same fields. A
    // skater's kFirstCareer + 18 lies past both runs of nine and so becomes "Unused career value
    // 19"; for a goalie it is a playoff column.
    if (const auto run = RunOf(f, goalie)) {
        const auto column = static_cast<std::size_t>(f - run->first);
        return std::string(goalie ? kGoalieColumns[column] : kSkaterColumns[column]);
    }
    switch (f) {
    case field::kTeam:
        return "Team";
    case field::kNumber:
        return "Number";
    case field::kPosition:
        return "Position";
    case field::kHeight:
        return "Height";
    case field::kWeight:
        return "Weight";
    case field::kStatus:
        return "Experience";
    case field::kInjury:
        return "Status (out until game)";
    default:
        break;
    }
    if (f >= field::kFirstAttribute && f <= field::kFighting) {
        const auto i = static_cast<std::size_t>(f - field::kFirstAttribute);
        const std::string_view label = goalie ? kGoalieAttributes[i] : kSkaterAttributes[i];
        // An empty caption falls through to a numbered text counted from 1, so a skater's field 11
        // reads "Attribute byte 4".
        if (!label.empty()) {
            return std::string(label);
        }
        return "Attribute byte " + std::to_string(f - field::kFirstAttribute + 1);
    }
    // Tested before the general season range, which has the same upper end and would otherwise
    // claim these fields as unused.
    if (f >= field::kFirstSeasonCarried && f < field::kFirstCareer) {
        return "Unshown season value " + std::to_string(f - field::kFirstSeasonCarried + 1);
    }
    if (f >= field::kFirstSeason && f < field::kFirstCareer) {
        return "Unused season value " + std::to_string(f - field::kFirstSeason + 1);
    }
    if (f >= field::kFirstCareer && f < kIntegerFields) {
        return "Unused career value " + std::to_string(f - field::kFirstCareer + 1);
    }
    return "Field " + std::to_string(f);
}

std::optional<int> FieldByName(std::string_view name, bool goalie) {
    // At most two digits are taken as a number, so std::stoi can neither fail nor overflow. "07"
    // gives 7 and "76" gives nothing; "007" goes on to the name search and finds nothing. The kind
    // of player plays no part here.
    if (!name.empty() && name.size() <= 2 &&
        name.find_first_not_of("0123456789") == std::string_view::npos) {
        const int n = std::stoi(std::string(name));
        if (n < kIntegerFields) {
            return n;
        }
        return std::nullopt;
    }
    std::string key;
    for (char c : name) {
        if (c == ' ' || c == '-' || c == '_') {
            continue;
        }
        // Folds only A to Z, independent of the locale; other characters stay as they are and must
        // match exactly.
        key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    for (const Named& n : kNames) {
        if (n.name == key) {
            const int f = goalie ? n.goalie : n.skater;
            // The name exists but not for this kind of player, such as "catches" for a skater; the
            // -1 must not escape as a field number.
            if (f < 0) {
                return std::nullopt;
            }
            return f;
        }
    }
    return std::nullopt;
}

} // namespace rinkwright
