/*
 * Draws injuries and enters them in a loaded team. CalculateInjury (one player) and InjureTeam (a
 * number of draws) choose a row and pass it to InjurePlayer, which draws length and text, stores
 * the return game in the row, reports the injury and moves a squad player to the farm. They share
 * the InjuryContext, whose team, lists and random source change as they go. Its latestCount must
 * be raised before InjurePlayer is called if the injury is to go to the list and not to a message
 * box.
 */
#include "rinkwright/season/injuries.h"

#include "rinkwright/editing/fixed_tables.h"
#include "rinkwright/frame/records/key_layout.h"
#include "rinkwright/frame/records/team_layout.h"
#include "rinkwright/season/season_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rinkwright {
namespace {

constexpr double kLeastFrequency = 1.0;
constexpr double kMostFrequency = 20.0;
// Column widths of a list line in bytes: 4 + 22 + 4, so the injury text starts after 30 bytes.
constexpr int kNameWidth = 22;
constexpr int kGamesWidth = 4;
constexpr int kTeamWidth = 4;
// A random pick that keeps finding empty lines gives up after this many draws and takes
// the first occupied line, so a faulty generator cannot hang the program.
constexpr int kMostPicks = 1000;
constexpr int kSquadDraw = 28;
constexpr int kRowDraw = 500;
// An injury needs more fit players than these: with 4 fit goalies one can be hurt, with 3 none.
constexpr int kLeastFitGoalies = 3;
constexpr int kLeastFitDefencemen = 9;
constexpr int kLeastFitForwards = 16;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A whole number as the lists write it: a leading blank when it is not negative.
std::string SignedText(int n) {
    std::string text(n >= 0 ? " " : "");
    text += std::to_string(n);
    return text;
}

// Fills up on the right and never cuts, so a text longer than its column pushes the rest along.
std::string PadTo(std::string s, std::size_t width) {
    if (s.size() < width) {
        s.append(width - s.size(), ' ');
    }
    return s;
}

} // namespace

bool InjurySettings::AskFrequency(ui::Dialogs& dialogs) {
    const auto answer = dialogs.Prompt(std::string(kFrequencyPrompt),
                                       std::string(kFrequencyCaption), FrequencyText(frequency));
    if (!answer) {
        return false;
    }
    // Text without a number reads as 0 and so becomes 1; an answer of 50 becomes 20. A cancelled
    // prompt has already returned with the old frequency kept.
    frequency = std::clamp(ReadNumber(*answer), kLeastFrequency, kMostFrequency);
    return true;
}

int InjurySettings::Draws() const {
    // Halves go to the even neighbour, as a counted loop over a fractional bound does.
    return static_cast<int>(std::nearbyint(frequency));
}

// Reads as much of the front of the text as makes a number and never fails: blanks are skipped
// even between digits and the first other character ends it. "1 2.5x" gives 12.5, "2,5" gives 2,
// "1.2.3" gives 1.2 and "abc" gives 0.
double ReadNumber(std::string_view text) {
    std::size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && IsBlank(text[i])) {
            ++i;
        }
    };
    skip();
    double sign = 1.0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        sign = text[i] == '-' ? -1.0 : 1.0;
        ++i;
    }
    double value = 0.0;
    double scale = 0.0; // 0 until the decimal point
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsBlank(c)) {
            continue;
        }
        if (c == '.' && scale == 0.0) {
            scale = 1.0;
            continue;
        }
        if (c < '0' || c > '9') {
            break;
        }
        if (scale == 0.0) {
            value = value * 10.0 + (c - '0');
        } else {
            // Divided before use, so the first digit after the point counts tenths and the next
            // hundredths.
            scale /= 10.0;
            value += (c - '0') * scale;
        }
    }
    return sign * value;
}

std::string FrequencyText(double frequency) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", frequency);
    return buffer;
}

std::string InjuryLine(int team, std::string_view firstName, std::string_view lastName, int games,
                       std::string_view injuryText) {
    // Teams count from 0 and the name table from 1, so team 0 takes entry 1.
    std::string line(TeamNameTable::Entry(team + 1).substr(0, kTeamWidth));
    line = PadTo(std::move(line), kTeamWidth);
    std::string name = std::string(firstName) + " " + std::string(lastName);
    // A name over 22 bytes has its first name cut to an initial: "Christopher Longfellowson" (25)
    // becomes "C. Longfellowson". One of exactly 22 stays whole.
    if (name.size() > static_cast<std::size_t>(kNameWidth)) {
        name = (firstName.empty() ? std::string() : std::string(1, firstName[0])) + ". " +
               std::string(lastName);
        // Names longer than their key-record fields never reach a list; cut rather than
        // push the columns out of line.
        name.resize(std::min(name.size(), static_cast<std::size_t>(kNameWidth)));
    }
    line += PadTo(std::move(name), kNameWidth);
    line += PadTo(SignedText(games), kGamesWidth);
    line += injuryText;
    return line;
}

void InjuryLists::Clear() {
    latest.clear();
    all.clear();
    latestDropped = 0;
    latestCount = 0;
    leftAsTheyWere.clear();
}

// Only shortens: a list already shorter than the mark, as after Clear(), is left alone.
// latestCount is not part of what is put back.
void InjuryLists::RollBack(const Mark& mark) {
    if (latest.size() > mark.latest) {
        latest.resize(mark.latest);
    }
    if (all.size() > mark.all) {
        all.resize(mark.all);
    }
    latestDropped = mark.latestDropped;
}

void InjuryLists::AddLatest(std::string line) {
    if (latest.size() < kLatestEntries) {
        latest.push_back(std::move(line));
    } else {
        ++latestDropped;
    }
}

void InjuryLists::AddAll(std::string line) {
    all.push_back(std::move(line));
}

int BandBase(int band) {
    if (band <= 8) {
        return 1;
    }
    if (band <= 10) {
        return 2;
    }
    if (band <= 12) {
        return 3;
    }
    if (band <= 14) {
        return 6;
    }
    return band == 15 ? 10 : 17;
}

// Tested from the longest down, so each test needs only a lower bound: 26 games falls in the group
// from 53, 25 in the one from 37. Each group's offset plus its draw size is the next group's
// offset (20 + 17 = 37, 37 + 16 = 53), so changing one size means moving all offsets above it.
int DrawTextIndex(int duration, ui::Random& random) {
    if (duration > 80) {
        return 78 + random.Whole(11);
    }
    if (duration > 55) {
        return 66 + random.Whole(12);
    }
    if (duration > 25) {
        return 53 + random.Whole(13);
    }
    if (duration > 12) {
        return 37 + random.Whole(16);
    }
    if (duration > 5) {
        return 20 + random.Whole(17);
    }
    return random.Whole(20);
}

// Each draw feeds the next, so their order must stay for a seed to give the same injury.
// Multiplier 3 and band 13 give base 6 and a duration from Whole(18); a duration of 14 then takes
// its text from 37 + Whole(16).
InjuryDraw DrawInjury(ui::Random& random) {
    InjuryDraw d;
    d.multiplier = random.Whole(5);
    d.band = random.Whole(16);
    d.base = BandBase(d.band);
    d.duration = random.Whole(d.base * d.multiplier);
    d.textIndex = DrawTextIndex(d.duration, random);
    return d;
}

std::string InjuryPhrase(int duration, int returnGame) {
    // Tested before the end of the season, so a one-game injury in the last game still reads "out
    // 1 game".
    if (duration == 1) {
        return "out 1 game with ";
    }
    if (returnGame > kLastGameOfSeason) {
        return "out for the season with ";
    }
    return "out" + SignedText(duration) + " games with ";
}

InjuryOutcome InjurePlayer(InjuryContext& c, int row) {
    InjuryOutcome out;
    out.row = row;
    if (row <= kScratchRow || row >= kPlayerRows) {
        return out;
    }
    // Checked before anything is drawn or stored, because a hurt squad player needs a farm slot
    // further down. The count a caller raised for this injury is taken back, but not below 0.
    if (FreeFarmSlots(c.team) == 0) {
        c.dialogs.Message("You can't calculate injuries when your farm-team is full.",
                          "Farm-team full", ui::MessageStyle::OkQuestion);
        c.lists.latestCount = std::max(0, c.lists.latestCount - 1);
        return out;
    }
    c.reseeder.Reseed();
    PlayerRow& player = c.team.table[row];
    if (player.fields[field::kInjury] > 0) {
        return out;
    }
    out.draw = DrawInjury(c.reseeder.Random());
    out.returnGame = out.draw.duration + c.currentGame;
    out.message = Utf8Of(player.SpacedName()) + " is " +
                  InjuryPhrase(out.draw.duration, out.returnGame) +
                  std::string(InjuryText(out.draw.textIndex));
    // Holds the game of return, not the length: 7 games drawn in game 40 store 47. Above 0 it also
    // marks the player as hurt, which is what the check before the draw reads.
    player.fields[field::kInjury] = out.returnGame;
    player.fields[season_field::kInjuryKind] = out.draw.textIndex;
    out.injured = true;
    if (c.lists.latestCount == 0) {
        c.dialogs.Message(out.message, "Injury Status", ui::MessageStyle::OkInformation);
    } else {
        c.lists.AddLatest(InjuryLine(c.teamIndex, player.texts[text::kFirstName].bytes(),
                                     player.texts[text::kLastName].bytes(), out.draw.duration,
                                     InjuryText(out.draw.textIndex)));
    }
    if (const int line = SquadLineOf(c.team, row); line != 0) {
        // The farm check above leaves a free slot.
        out.farmSlot = RelegateToFarm(c.team, line).farmSlot;
    }
    return out;
}

InjuryOutcome CalculateInjury(InjuryContext& c, const InjurySettings& settings, int currentRow) {
    if (!settings.random) {
        if (currentRow <= kScratchRow || currentRow >= kPlayerRows ||
            c.team.table[currentRow].texts[text::kFirstName].empty()) {
            return {};
        }
        return InjurePlayer(c, currentRow);
    }
    // The first occupied line is found beforehand: it shows that there is somebody to pick and is
    // the fallback when the random picks run out.
    int first = 0;
    for (int line = 1; line <= SquadLines::size() && first == 0; ++line) {
        first = c.team.squad[line] != kScratchRow ? line : 0;
    }
    if (first == 0) {
        return {}; // nobody to pick
    }
    c.reseeder.Reseed();
    int line = 0;
    for (int tries = 0; tries < kMostPicks && line == 0; ++tries) {
        const int r = c.reseeder.Whole(kSquadDraw);
        line = c.team.squad[r] != kScratchRow ? r : 0;
    }
    if (line == 0) {
        line = first;
    }
    InjuryOutcome out = InjurePlayer(c, c.team.squad[line]);
    // Set even when InjurePlayer hurt nobody, so the caller must look at `injured` and not at the
    // line.
    out.pickedSquadLine = line;
    return out;
}

void ResetInjury(PlayerRow& row) {
    row.fields[field::kInjury] = 0;
    row.fields[season_field::kInjuryKind] = 0;
}

// Counts squad and farm together. Rows that are not live, have no position or are hurt are left
// out, and a position that is neither goalie nor defence counts as forward.
FitCounts CountFitPlayers(const LoadedTeam& team) {
    FitCounts fit;
    const LiveRows live = FindLiveRows(team);
    for (int row = kFirstSquadRow; row <= kLastFarmRow; ++row) {
        const PlayerRow& p = team.table[row];
        const int position = p.fields[field::kPosition];
        if (!live[static_cast<std::size_t>(row)] || position == 0 ||
            p.fields[field::kInjury] != 0) {
            continue;
        }
        if (position == key_layout::kGoalie) {
            ++fit.goalies;
        } else if (position == key_layout::kDefence) {
            ++fit.defencemen;
        } else {
            ++fit.forwards;
        }
    }
    return fit;
}

int InjureTeam(InjuryContext& c, int draws, FitCounts fit) {
    // Tracked here so that the loop ends when the farm fills up, before InjurePlayer would put up
    // its farm-full message.
    int freeSlots = FreeFarmSlots(c.team);
    if (freeSlots == 0) {
        return 0;
    }
    const LiveRows live = FindLiveRows(c.team);
    int injured = 0;
    for (int i = 0; i < draws; ++i) {
        c.reseeder.Reseed();
        const int r = c.reseeder.Whole(kRowDraw);
        // The range is tested first, so a draw of 300 is never used as an index; it simply hurts
        // nobody.
        if (r <= team_layout::kSquadLines && live[static_cast<std::size_t>(r)]) {
            const PlayerRow& p = c.team.table[r];
            const int position = p.fields[field::kPosition];
            const bool fitNow = p.fields[field::kInjury] == 0;
            int* count = nullptr;
            int least = 0;
            if (position == key_layout::kGoalie) {
                count = &fit.goalies;
                least = kLeastFitGoalies;
            } else if (position == key_layout::kDefence) {
                count = &fit.defencemen;
                least = kLeastFitDefencemen;
            } else if (position != 0) {
                count = &fit.forwards;
                least = kLeastFitForwards;
            }
            if (count != nullptr && *count > least && fitNow) {
                // Raised before the call so that InjurePlayer adds to the list instead of opening
                // a message box for each player. `fit` is this function's own copy, so lowering it
                // keeps later draws above the minimum without changing the caller's counts.
                ++c.lists.latestCount;
                --*count;
                --freeSlots;
                injured += InjurePlayer(c, r).injured ? 1 : 0;
            }
        }
        if (freeSlots < 1) {
            break;
        }
    }
    return injured;
}

} // namespace rinkwright
