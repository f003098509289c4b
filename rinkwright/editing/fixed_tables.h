#pragma once

#include <array>
#include <string_view>

// The tables the main window builds once: experience words, injury texts, retired numbers,
// and the words and codes the player display shows.

namespace rinkwright {

// Index = experience class (field 23), 0..5.
inline constexpr std::array<std::string_view, 6> ExperienceWords = {
    "Minor-leaguer", "Novice", "Grinder", "Regular", "Star", "Superstar"};

// The word for an experience class; empty outside 0..5.
std::string_view ExperienceWord(int experience);

inline constexpr int kInjuryTexts = 99;
// 1..89 injuries from slight to severe, 90..99 suspension reasons; 0 and anything outside
// 1..99 give the empty text.
std::string_view InjuryText(int index);

// "Unknown", "Free Agent", "Player", "Rookie" for 0, 1, 78, 89; empty for anything else.
std::string_view StatusWord(int status);

// "C", "LW", "RW", "D", "G" for the position codes; empty for anything else.
std::string_view PositionLabel(int position);

struct RetiredNumber {
    int team = 0; // team index 0..25
    int number = 0;
    // Name and years with the team; two-part texts are joined by CR LF.
    std::string_view holder;
};

// 55 numbers on 20 league teams; the all-star teams have none.
extern const std::array<RetiredNumber, 55> RetiredNumbers;

// The entry for a team's number, or nullptr when the number is not retired there.
const RetiredNumber* FindRetiredNumber(int team, int number);

} // namespace rinkwright
