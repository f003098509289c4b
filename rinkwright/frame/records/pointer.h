#pragma once

#include "rinkwright/frame/records/result.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rinkwright {

namespace pointer_layout {
inline constexpr std::size_t kSize = 4;
// Loading a team treats anything from here on as an empty line or slot...
inline constexpr std::uint32_t kLoadEmptyLimit = 500000;
// ...while the season roll-over stops at a lower mark.
inline constexpr std::uint32_t kRollOverEmptyLimit = 200000;
inline constexpr std::uint8_t kEmptyByte = 0xFF;
inline constexpr std::uint32_t kLargestOffset = 0xFFFFFF;
} // namespace pointer_layout

// Four bytes of a set file: a 24-bit little-endian offset into the target file and a
// fourth byte that is carried along untouched whenever the pointer is copied.
struct Pointer {
    std::array<std::uint8_t, pointer_layout::kSize> bytes{};

    constexpr std::uint32_t Offset() const {
        return static_cast<std::uint32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16));
    }
    // The record a pointer refers to starts at this 1-based position.
    constexpr std::uint64_t Position() const { return std::uint64_t{Offset()} + 1; }
    constexpr bool IsEmptyWhenLoading() const {
        return Offset() >= pointer_layout::kLoadEmptyLimit;
    }
    constexpr bool IsEmptyAtRollOver() const {
        return Offset() >= pointer_layout::kRollOverEmptyLimit;
    }
    constexpr bool IsEmptySlot() const {
        return bytes[0] == pointer_layout::kEmptyByte && bytes[1] == pointer_layout::kEmptyByte &&
               bytes[2] == pointer_layout::kEmptyByte && bytes[3] == pointer_layout::kEmptyByte;
    }

    static constexpr Pointer Empty() {
        return Pointer{{pointer_layout::kEmptyByte, pointer_layout::kEmptyByte,
                        pointer_layout::kEmptyByte, pointer_layout::kEmptyByte}};
    }
    // A newly formed pointer has 0 in its carried byte; offsets beyond 24 bits are refused.
    static Result<Pointer> FromOffset(std::uint64_t offset);

    // The editor keeps pointers as 4-character texts (raw bytes).
    std::string AsText() const;
    static Result<Pointer> FromText(std::string_view text);

    friend constexpr bool operator==(const Pointer&, const Pointer&) = default;
};

// Lower-case hex of the four bytes in file order, as the command-line dump shows them.
std::string HexOf(std::string_view raw);

} // namespace rinkwright
