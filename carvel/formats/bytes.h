// Little-endian byte access over spans. Every read is bounds-checked: a read that
// would run past the end fails and leaves the reader where it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace carvel {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

class ByteReader {
public:
    explicit ByteReader(ByteView data, std::size_t offset = 0) : data_(data), pos_(offset) {}

    bool ReadU8(std::uint8_t& out);
    bool ReadU16(std::uint16_t& out);
    bool ReadU32(std::uint32_t& out);
    bool ReadI32(std::int32_t& out);
    // Returns a view of the next n bytes, or nothing when fewer remain.
    std::optional<ByteView> Take(std::size_t n);
    bool Skip(std::size_t n);
    bool Seek(std::size_t pos);

    std::size_t Offset() const { return pos_; }
    std::size_t Remaining() const { return pos_ <= data_.size() ? data_.size() - pos_ : 0; }

private:
    ByteView data_;
    std::size_t pos_;
};

// Reads at an absolute offset; nothing when the value does not lie inside the view.
// Inline: every header field of every format goes through these.
namespace detail {
template <typename T> std::optional<T> LoadLe(ByteView data, std::size_t offset) {
    if (offset > data.size() || data.size() - offset < sizeof(T)) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        value |= static_cast<std::uint64_t>(data[offset + i]) << (8 * i);
    }
    return static_cast<T>(value);
}
} // namespace detail
inline std::optional<std::uint16_t> LoadU16(ByteView data, std::size_t offset) {
    return detail::LoadLe<std::uint16_t>(data, offset);
}
inline std::optional<std::uint32_t> LoadU32(ByteView data, std::size_t offset) {
    return detail::LoadLe<std::uint32_t>(data, offset);
}
inline std::optional<std::int32_t> LoadI32(ByteView data, std::size_t offset) {
    const auto raw = detail::LoadLe<std::uint32_t>(data, offset);
    if (!raw) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*raw);
}

// Stores into a buffer the caller has already sized; the caller guarantees the room.
void StoreU16(std::span<std::uint8_t> data, std::size_t offset, std::uint16_t value);
void StoreU32(std::span<std::uint8_t> data, std::size_t offset, std::uint32_t value);
void StoreI32(std::span<std::uint8_t> data, std::size_t offset, std::int32_t value);

void AppendU16(Bytes& out, std::uint16_t value);
void AppendU32(Bytes& out, std::uint32_t value);

// a + b and a * b when they fit in size_t, nothing otherwise.
std::optional<std::size_t> CheckedAdd(std::size_t a, std::size_t b);
std::optional<std::size_t> CheckedMul(std::size_t a, std::size_t b);

} // namespace carvel
