/*
 * Formats one player row as a plain-text card and hands it to SaveReport. PlayerCard writes label
 * and value pairs line by line, choosing the hand wording and the rating list by whether the
 * position is a goalie's. Labels for text end in a space, while labels for numbers do not, because
 * LeadingSpaceNumber brings its own. PrintPlayer builds the card before it asks for a file name,
 * so a nameless row ends the command without a prompt. The row is only read.
 */
#include "rinkwright/editing/print_player.h"

#include "rinkwright/editing/player_display.h"
#include "rinkwright/frame/records/key_layout.h"

#include <array>
#include <span>
#include <string_view>

namespace rinkwright {
namespace {

constexpr std::size_t kFileNameLastNameWidth = 6;

struct RatingLine {
    std::string_view label;
    int field;
};

// Labels are right-aligned to eleven characters so the values line up. A field number means
// different things in the two lists: field 9 is the left glove here and speed for a skater, so the
// lists can't be merged.
constexpr std::array<RatingLine, 9> kGoalieRatings = {{{"  Left Glv:", 9},
                                                       {" Right Glv:", 10},
                                                       {"  Left Stk:", 11},
                                                       {" Right Stk:", 12},
                                                       {"     Speed:", 14},
                                                       {"   Agility:", 15},
                                                       {"   Offense:", 18},
                                                       {"   Defense:", 19},
                                                       {"Puck Contr:", 24}}};

// Fighting (field 28) is kept out because it does not follow the 25 + 5 * value scale of these
// lines. PlayerCard adds it separately through FightingShown.
constexpr std::array<RatingLine, 13> kSkaterRatings = {{{"     Speed:", 9},
                                                        {"   Agility:", 10},
                                                        {"Shot Power:", 12},
                                                        {"  Checking:", 13},
                                                        {"Stickhandl:", 14},
                                                        {"  Accuracy:", 15},
                                                        {"   Passing:", 17},
                                                        {"   Offense:", 18},
                                                        {"   Defense:", 19},
                                                        {"Aggression:", 20},
                                                        {" Endurance:", 21},
                                                        {"      Bias:", 22},
                                                        {"  Faceoffs:", 27}}};

// There is no bounds check here, so `f` must lie in 0..75.
int F(const PlayerRow& row, int f) {
    return row.fields[static_cast<std::size_t>(f)];
}

// The position as its code letter, a wing with "W" after it. A code that is no letter
// (a damaged record) prints as nothing rather than as a control byte.
std::string PositionText(int code) {
    // The range is tested before the cast because fields are ints: 327 would otherwise be cut to
    // 71 and print as "G".
    if (code < 0x20 || code > 0xFF || code == 0x7F) {
        return {};
    }
    std::string text(1, static_cast<char>(code));
    if (code == key_layout::kLeftWing || code == key_layout::kRightWing) {
        text += "W";
    }
    return text;
}

// Every status other than the two named codes reads "Free Agent", a damaged one included.
std::string_view ExperienceText(int status) {
    switch (status) {
    case key_layout::kStatusPlayer:
        return "Player";
    case key_layout::kStatusRookie:
        return "Rookie";
    default:
        return "Free Agent";
    }
}

} // namespace

std::string LeadingSpaceNumber(int value) {
    std::string text(value < 0 ? 0 : 1, ' ');
    text += std::to_string(value);
    return text;
}

std::optional<std::string> PlayerCard(const PlayerRow& row) {
    const std::string& first = row.texts[text::kFirstName].bytes();
    const std::string& last = row.texts[text::kLastName].bytes();
    // One name is enough for a card. With only a last name the Name line keeps the joining space
    // before it.
    if (first.empty() && last.empty()) {
        return std::nullopt;
    }
    std::string card;
    // The views may point at temporary strings, since both are copied into the card before the
    // call returns.
    const auto line = [&card](std::string_view a, std::string_view b = {}) {
        card.append(a).append(b).append(kLineEnd);
    };
    const int height = F(row, field::kHeight);
    line("      Name: ", first + " " + last);
    line("  Position: ", PositionText(F(row, field::kPosition)));
    line("    Number:", LeadingSpaceNumber(F(row, field::kNumber)));
    // Height is held in inches: 74 gives 74 / 12 = 6 and 74 % 12 = 2, printed as 6'2.
    line("    Height: ", std::to_string(height / 12) + "'" + std::to_string(height % 12));
    line("    Weight:", LeadingSpaceNumber(F(row, field::kWeight)));
    line("Experience: ", ExperienceText(F(row, field::kStatus)));

    const int hand = F(row, field::kFirstAttribute);
    const bool goalie = row.IsGoalie();
    // The hand codes run opposite ways: 1 is left for a goalie, 0 is left for a skater. Any other
    // value prints as "Right" for both.
    if (goalie) {
        line("   Catches: ", hand == 1 ? "Left" : "Right");
    } else {
        line("    Shoots: ", hand == 0 ? "Left" : "Right");
    }
    // The two arrays have different lengths and so different types; the spans give the conditional
    // one common type.
    const std::span<const RatingLine> ratings = goalie
                                                    ? std::span<const RatingLine>(kGoalieRatings)
                                                    : std::span<const RatingLine>(kSkaterRatings);
    for (const RatingLine& r : ratings) {
        // A stored 0 prints as 25 and a stored 10 as 25 + 50 = 75.
        line(r.label, LeadingSpaceNumber(25 + 5 * F(row, r.field)));
    }
    if (!goalie) {
        line("  Fighting:", LeadingSpaceNumber(FightingShown(F(row, field::kFighting))));
    }
    return card;
}

// "De Marco" is cut to "De Mar" and then to "De". An empty first name leaves the underscore in
// front, as in "_De.txt".
std::string PlayerCardFileName(const PlayerRow& row) {
    const std::string& first = row.texts[text::kFirstName].bytes();
    std::string last = row.texts[text::kLastName].bytes().substr(0, kFileNameLastNameWidth);
    if (const std::size_t space = last.find(' '); space != std::string::npos) {
        last.resize(space);
    }
    return first.substr(0, 1) + "_" + last + ".txt";
}

PrintResult PrintPlayer(const PlayerRow& shown, FileAccess& files, ui::Dialogs& dialogs,
                        const SetFiles* openSet) {
    const std::optional<std::string> card = PlayerCard(shown);
    if (!card) {
        // The default result carries NothingToPrint.
        return {};
    }
    return SaveReport(*card, "Print Player", PlayerCardFileName(shown), files, dialogs, openSet);
}

} // namespace rinkwright
