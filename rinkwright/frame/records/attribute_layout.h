#pragma once

#include <cstddef>
#include <cstdint>

// Byte layout of the attribute file ("att.db"): one record per player at its attribute
// pointer, byte i holding editor field 7 + i.
namespace rinkwright::attribute_layout {

inline constexpr std::size_t kSkaterSize = 21;
inline constexpr std::size_t kGoalieSize = 17;
inline constexpr std::size_t kLargestSize = kSkaterSize;

inline constexpr std::size_t kHandByte = 1;
inline constexpr std::size_t kInjuryKindByte = 9;
inline constexpr std::size_t kExperienceByte = 16;
inline constexpr std::size_t kFightingByte = 21; // skaters only

// Fighting 0..6 is the level itself, 7..13 is level + 7; a stored 0 is written as 7 (level 0).
inline constexpr std::uint8_t kFightingZeroWrittenAs = 7;

inline constexpr std::uint8_t kLargestRating = 15;

} // namespace rinkwright::attribute_layout
