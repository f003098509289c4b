/*
 * Turns the rows of a statistics table into fixed-width text lines. FillStats walks the table
 * twice, for skaters and then for goalies, hands the rows it lists to SkaterLine or GoalieLine,
 * and sizes the goalie lists by the lines it got. Ratios travel as integers scaled by a power of
 * ten: Scaled cuts them down, NumberText spells them, and the ratio functions put back the zeros
 * it leaves out. Nothing is sorted here, so the caller has to order the table first.
 */
#include "rinkwright/stats/stats_lines.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace rinkwright {
namespace {

std::string Plain(int value) {
    return std::to_string(value);
}

// Pads but does not cut: a text wider than its column stays whole and pushes the rest of the line
// to the right.
std::string RightAligned(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.insert(0, width - text.size(), ' ');
    }
    return text;
}

std::string LeftAligned(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

// The number text without its sign place.
std::string Unsigned(long long scaled, int decimals) {
    return NumberText(scaled, decimals).substr(1);
}

// Division first, in floating point, then the whole part: the same figures whichever
// machine computes them.
long long Scaled(double ratio, double scale) {
    return static_cast<long long>(std::floor(ratio * scale));
}

char PositionLetter(int code) {
    return code > ' ' && code < 256 ? static_cast<char>(code) : ' ';
}

std::string NumberAndName(const StatsRow& row) {
    return LeftAligned(Plain(row.fields[field::kNumber]), 3) +
           StatsName(row.firstName, row.lastName);
}

} // namespace

std::string NumberText(long long scaled, int decimals) {
    long long power = 1;
    for (int i = 0; i < decimals; ++i) {
        power *= 10;
    }
    // Negating in unsigned arithmetic also works for the smallest long long, whose positive
    // counterpart does not fit the signed type.
    const unsigned long long magnitude = scaled < 0 ? 0ULL - static_cast<unsigned long long>(scaled)
                                                    : static_cast<unsigned long long>(scaled);
    const auto unit = static_cast<unsigned long long>(power);
    const unsigned long long whole = magnitude / unit;
    unsigned long long fraction = magnitude % unit;
    std::string text = scaled < 0 ? "-" : " ";
    if (whole > 0 || fraction == 0) {
        text += std::to_string(whole);
    }
    if (fraction > 0) {
        std::string digits = std::to_string(fraction);
        // The remainder has lost its leading zeros: 205 with two decimals leaves 5, which must
        // become "05" to read " 2.05". The loop below stops at a nonzero digit, since the fraction
        // is above 0.
        digits.insert(0, static_cast<std::size_t>(decimals) - digits.size(), '0');
        while (digits.back() == '0') {
            digits.pop_back();
        }
        text += "." + digits;
    }
    return text;
}

// The length of the text tells which zeros are missing. 1 goal on 10 shots is 100 tenths, " 10",
// and becomes " 10.0"; 1 on 200 is " .5" and has its sign place overwritten to give "0.5".
std::string GoalPercentText(int goals, int shots) {
    std::string text = "0.0";
    long long tenths = 0;
    if (shots > 0) {
        tenths = Scaled(static_cast<double>(goals) / static_cast<double>(shots), 1000.0);
        text = NumberText(tenths, 1);
    }
    if (shots > 0 && tenths == 1000) {
        text += ".0";
    }
    if (text.size() == 2) {
        text += ".0";
    }
    const bool point = text.find('.') != std::string::npos;
    if (text.size() == 3 && !point) {
        text += ".0";
    } else if (text.size() == 3) {
        text[0] = '0';
    }
    return text;
}

std::string GoalsAgainstAverageText(int goalsAgainst, int minutes) {
    long long hundredths = 0;
    if (minutes > 0) {
        // 6000 is 60 minutes times 100 for two decimals: 1 goal in 32 minutes is 187.5, cut down
        // to 187 and written "1.87".
        hundredths =
            Scaled(static_cast<double>(goalsAgainst) / static_cast<double>(minutes), 6000.0);
    }
    std::string text = Unsigned(hundredths, 2);
    const bool point = text.find('.') != std::string::npos;
    // Dropped zeros come back by length and place of the point: "3" becomes "3.00", ".5" becomes
    // "0.50", ".05" becomes "0.05" and "2.5" becomes "2.50".
    if (text.size() == 1) {
        text += ".00";
    } else if (text.size() == 2 && !point) {
        text += ".0";
    } else if (text.size() == 2) {
        text = "0" + text + "0";
    } else if (text.size() == 3 && text[0] == '.') {
        text = "0" + text;
    } else if (text.size() == 3 && text[1] == '.') {
        text += "0";
    }
    return text;
}

std::string SavePercentageText(int goalsAgainst, int shotsAgainst) {
    long long thousandths = 0;
    if (shotsAgainst > 0) {
        const double ratio =
            1.0 - static_cast<double>(goalsAgainst) / static_cast<double>(shotsAgainst);
        thousandths = Scaled(ratio, 1000.0);
    }
    // Zero has to leave early: its text is "0", which the padding below would turn into "0.000".
    if (thousandths == 0) {
        return ".000";
    }
    std::string text = Unsigned(thousandths, 3);
    if (text.size() == 1) {
        text += ".000";
    } else if (text.size() == 2) {
        text += "00";
    } else if (text.size() == 3) {
        text += "0";
    }
    return text;
}

std::string StatsName(std::string_view firstName, std::string_view lastName) {
    std::string name = std::string(firstName) + " " + std::string(lastName);
    // Up to 19 characters leave a blank before the position letter. The short form is not cut, so
    // a last name of 18 characters or more fills or passes the 20 columns.
    if (name.size() > 19) {
        name = std::string(firstName.substr(0, 1)) + "." + std::string(lastName);
    }
    return LeftAligned(std::move(name), 20);
}

std::string SkaterLine(const StatsRow& row, int offset) {
    // GP, G, A, P, PP, SH, PIM, S, +/-.
    constexpr std::array<std::size_t, 9> kWidths = {2, 4, 4, 4, 4, 3, 4, 4, 4};
    // Number, name, letter and blanks take 27 columns, the widths 33 and the percentage 6: 66 in
    // all, the length of kSkaterHeader. A changed width needs a changed header.
    std::string line = NumberAndName(row);
    line += PositionLetter(row.fields[field::kPosition]);
    line += "   ";
    for (std::size_t i = 0; i < kWidths.size(); ++i) {
        line += RightAligned(
            Plain(row.Field(stats_field::kGamesPlayed + offset + static_cast<int>(i))), kWidths[i]);
    }
    line += RightAligned(GoalPercentText(row.Field(stats_field::kGoals + offset),
                                         row.Field(stats_field::kShots + offset)),
                         6);
    return line;
}

std::string GoalieLine(const StatsRow& row, int offset) {
    // GP, W, L, T, SO, EN, MIN, GA, GAA, SA, S%.
    constexpr std::array<std::size_t, 11> kWidths = {2, 3, 3, 3, 3, 3, 5, 4, 5, 5, 6};
    const int minutes = row.Field(stats_field::kMinutes + offset);
    const int against = row.Field(stats_field::kGoalsAgainst + offset);
    const int shots = row.Field(stats_field::kShotsAgainst + offset);
    std::string line = NumberAndName(row) + "G   ";
    for (std::size_t i = 0; i < kWidths.size(); ++i) {
        const int number = stats_field::kGamesPlayed + static_cast<int>(i);
        std::string text;
        // Both ratios are worked out from the goals, minutes and shots of the same view; the
        // stored fields 37 and 39 are not printed.
        if (number == stats_field::kAverage) {
            text = GoalsAgainstAverageText(against, minutes);
        } else if (number == stats_field::kSavePercentage) {
            text = SavePercentageText(against, shots);
        } else {
            text = Unsigned(row.Field(number + offset), 0);
        }
        line += RightAligned(std::move(text), kWidths[i]);
    }
    return line;
}

void PlaceGoalieLists(StatsLists& lists) {
    const std::size_t n = lists.goalieLines.size();
    lists.goalieListPlace.height = n <= 1 ? 240 : (n == 2 ? 456 : 672);
    const bool scrolls = n > 3;
    // Header and list get the same left edge and width, so their columns stay in line when the
    // list widens.
    for (ListPlace* p : {&lists.goalieHeaderPlace, &lists.goalieListPlace}) {
        p->left = scrolls ? 300 : 480;
        p->width = scrolls ? 8772 : 8412;
    }
}

StatsLists FillStats(const StatsTable& table, StatsOffsets offsets, bool listEveryPlayer) {
    StatsLists lists;
    for (int r = 1; r <= kStatsRows; ++r) {
        const StatsRow& row = table[r];
        if (row.IsGoalie() || row.firstName.empty()) {
            continue;
        }
        if (listEveryPlayer || row.Field(stats_field::kGamesPlayed + offsets.skater) >= 1) {
            lists.skaterLines.push_back(SkaterLine(row, offsets.skater));
        }
    }
    for (int r = 1; r <= kStatsRows; ++r) {
        const StatsRow& row = table[r];
        if (!row.IsGoalie()) {
            continue;
        }
        if (listEveryPlayer || row.Field(stats_field::kGamesPlayed + offsets.goalie) >= 1) {
            lists.goalieLines.push_back(GoalieLine(row, offsets.goalie));
        }
    }
    // Counts goalieLines, so it has to run after the second pass.
    PlaceGoalieLists(lists);
    return lists;
}

} // namespace rinkwright
