#pragma once

#include <cstddef>
#include <cstdint>

// Byte layout of the key file ("key.db") and the pointer file ("pnt.db"). Byte numbers
// are 1-based within a record; the k-th byte of a record lives at index k - 1.
namespace rinkwright::key_layout {

inline constexpr std::size_t kRecordSize = 60;

inline constexpr std::size_t kTeamByte = 1;
inline constexpr std::size_t kNumberByte = 2;
inline constexpr std::size_t kPositionByte = 3;
inline constexpr std::size_t kFirstNameByte = 4;
inline constexpr std::size_t kFirstNameWidth = 16;
inline constexpr std::size_t kLastNameByte = 20;
inline constexpr std::size_t kLastNameWidth = 17;
inline constexpr std::size_t kAttributePointerByte = 37;
inline constexpr std::size_t kCareerPointerByte = 41;
inline constexpr std::size_t kSeasonPointerByte = 45;
inline constexpr std::size_t kCarried6Byte = 49;
inline constexpr std::size_t kCarried7Byte = 53;
inline constexpr std::size_t kHeightByte = 57;
inline constexpr std::size_t kWeightByte = 58;
inline constexpr std::size_t kStatusByte = 59;
inline constexpr std::size_t kInjuryByte = 60;

// The program's placeholder for a carried field it holds nothing for.
inline constexpr char kEmptyCarried[] = "NONE";

inline constexpr std::uint8_t kCentre = 'C';
inline constexpr std::uint8_t kLeftWing = 'L';
inline constexpr std::uint8_t kRightWing = 'R';
inline constexpr std::uint8_t kDefence = 'D';
inline constexpr std::uint8_t kGoalie = 'G';

inline constexpr std::uint8_t kStatusUnknown = 0;
inline constexpr std::uint8_t kStatusFreeAgent = 1;
inline constexpr std::uint8_t kStatusPlayer = 'N';
inline constexpr std::uint8_t kStatusRookie = 'Y';

// Pointer file: the free pointer, at position 1.
inline constexpr std::uint64_t kFreePointerPosition = 1;

} // namespace rinkwright::key_layout
