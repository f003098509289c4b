#pragma once

#include <cstddef>
#include <cstdint>

// Byte layout of the schedule file ("sch.db").
namespace rinkwright::schedule_layout {

inline constexpr std::uint64_t kCurrentValuePosition = 1;
inline constexpr std::uint64_t kFirstGamePosition = 3;
inline constexpr std::size_t kGameSize = 6;
inline constexpr int kGames = 1092; // 26 teams x 84 games / 2
inline constexpr std::uint8_t kNotPlayed = 255;
inline constexpr std::uint64_t kFileSize = kFirstGamePosition - 1 + kGameSize * kGames;

constexpr std::uint64_t GamePosition(int index) {
    return kFirstGamePosition + kGameSize * static_cast<std::uint64_t>(index);
}

} // namespace rinkwright::schedule_layout
