#pragma once

// Fields of a player row that only the season tools read by name.
namespace rinkwright::season_field {

inline constexpr int kInjuryKind = 16; // index into the injury texts
inline constexpr int kFirstRating = 9; // ratings 9..28
inline constexpr int kLastRating = 28;
inline constexpr int kLastGoalieRating = 24;
inline constexpr int kClass = 23; // 0..5, the experience word
// This season: games played, goals or (goalie) wins, points.
inline constexpr int kGamesPlayed = 29;
inline constexpr int kGoalsOrWins = 30;
inline constexpr int kPoints = 32;
// This season's playoffs: a skater's games and points, a goalie's games and wins.
inline constexpr int kPlayoffGames = 38;
inline constexpr int kPlayoffGoalieGames = 40;
inline constexpr int kPlayoffPointsOrWins = 41;

} // namespace rinkwright::season_field
