/*
 * Turns 1-based file positions into checked views, and converts texts and numbers to their
 * fixed-width stored forms. U8 and U16 both go through At, so its test is the one that keeps them
 * inside the file.
 */
#include "rinkwright/frame/records/bytes.h"

#include <algorithm>

namespace rinkwright {

Result<ByteView> ByteReader::At(std::uint64_t position, std::size_t count,
                                std::string_view what) const {
    const std::uint64_t size = data_.size();
    // The order keeps the unsigned arithmetic from wrapping: position - 1 is taken once position
    // is known to be at least 1, and size is reduced once the result cannot fall below zero. In a
    // 10-byte file, 2 bytes at position 9 pass (2 <= 10 - 8), but at position 10 they fail.
    if (position < 1 || position - 1 > size || count > size - (position - 1)) {
        return Fail(name_ + ": expected " + std::to_string(count) + " bytes of " +
                    std::string(what) + " at position " + std::to_string(position) +
                    ", but the file has only " + std::to_string(size) + " bytes");
    }
    return data_.subspan(static_cast<std::size_t>(position - 1), count);
}

Result<std::uint8_t> ByteReader::U8(std::uint64_t position, std::string_view what) const {
    auto bytes = At(position, 1, what);
    if (!bytes) {
        return bytes.error();
    }
    return (*bytes)[0];
}

Result<std::uint16_t> ByteReader::U16(std::uint64_t position, std::string_view what) const {
    auto bytes = At(position, 2, what);
    if (!bytes) {
        return bytes.error();
    }
    return LoadU16(*bytes, 0);
}

std::string TextUpToNul(ByteView field) {
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return std::string(field.begin(), end);
}

void StoreText(std::span<std::uint8_t> field, std::string_view text) {
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    const std::size_t n = std::min(field.size(), text.size());
    for (std::size_t i = 0; i < n; ++i) {
        field[i] = static_cast<std::uint8_t>(text[i]);
    }
}

std::uint8_t ClampToByte(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

std::uint16_t ClampToU16(int value) {
    return static_cast<std::uint16_t>(std::clamp(value, 0, 65535));
}

} // namespace rinkwright
