#pragma once

#include "rinkwright/frame/records/result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rinkwright {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Bounds-checked access to the bytes of one file at the 1-based positions the set's
// layouts are written in (position p is offset p - 1). Every access that would run past
// the end fails with a message naming the file, the position and the real size.
class ByteReader {
public:
    ByteReader(ByteView data, std::string name) : data_(data), name_(std::move(name)) {}

    ByteView data() const { return data_; }
    const std::string& name() const { return name_; }

    Result<ByteView> At(std::uint64_t position, std::size_t count, std::string_view what) const;
    Result<std::uint8_t> U8(std::uint64_t position, std::string_view what) const;
    Result<std::uint16_t> U16(std::uint64_t position, std::string_view what) const;

private:
    ByteView data_;
    std::string name_;
};

// Callers index these only inside a span whose length they have checked.
constexpr std::uint16_t LoadU16(ByteView b, std::size_t index) {
    return static_cast<std::uint16_t>(b[index] | (b[index + 1] << 8));
}

constexpr std::uint32_t LoadU24(ByteView b, std::size_t index) {
    return static_cast<std::uint32_t>(b[index] | (b[index + 1] << 8) | (b[index + 2] << 16));
}

constexpr void StoreU16(std::span<std::uint8_t> b, std::size_t index, std::uint16_t value) {
    b[index] = static_cast<std::uint8_t>(value & 0xFF);
    b[index + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The set's texts: single-byte characters up to the first NUL; a full-width text has none.
std::string TextUpToNul(ByteView field);

// Copies `text` into `field`, cut to its width and padded with NUL bytes.
void StoreText(std::span<std::uint8_t> field, std::string_view text);

// Values that do not fit their bytes are held at the nearest end of the range rather than
// wrapped into garbage.
std::uint8_t ClampToByte(int value);
std::uint16_t ClampToU16(int value);

} // namespace rinkwright
