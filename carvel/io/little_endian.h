// Byte buffers and the little-endian fields every format stores in them. Every load is
// bounds-checked: one that would run past the end gives nothing.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace carvel {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Reads at an absolute offset; nothing when the value does not lie inside the view.
// Inline: every header field of every format goes through these.
namespace detail {
// The unsigned value of sizeof(T) bytes stored least significant first: one load where
// the machine is little-endian, as the compiler does not always see through a loop of
// shifts.
template <typename T> T DecodeLe(const std::uint8_t* at) {
    if constexpr (std::endian::native == std::endian::little) {
        T value;
        std::memcpy(&value, at, sizeof(T));
        return value;
    } else {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            value |= static_cast<std::uint64_t>(at[i]) << (8 * i);
        }
        return static_cast<T>(value);
    }
}
template <typename T> std::optional<T> LoadLe(ByteView data, std::size_t offset) {
    if (offset > data.size() || data.size() - offset < sizeof(T)) {
        return std::nullopt;
    }
    return DecodeLe<T>(data.data() + offset);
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

// A field of a record of a fixed size (an array it was read into, or a view of a
// buffer that holds it): the offset is checked when the code is compiled, so the value
// needs no check at run time.
namespace detail {
template <typename T, std::size_t Offset, std::size_t N>
T FieldLe(std::span<const std::uint8_t, N> record) {
    static_assert(Offset + sizeof(T) <= N, "field lies outside its record");
    return DecodeLe<T>(record.data() + Offset);
}
} // namespace detail
template <std::size_t Offset, std::size_t N>
std::uint16_t FieldU16(std::span<const std::uint8_t, N> record) {
    return detail::FieldLe<std::uint16_t, Offset>(record);
}
template <std::size_t Offset, std::size_t N>
std::uint32_t FieldU32(std::span<const std::uint8_t, N> record) {
    return detail::FieldLe<std::uint32_t, Offset>(record);
}
template <std::size_t Offset, std::size_t N>
std::int32_t FieldI32(std::span<const std::uint8_t, N> record) {
    return static_cast<std::int32_t>(detail::FieldLe<std::uint32_t, Offset>(record));
}
template <std::size_t Offset, std::size_t N>
std::uint16_t FieldU16(const std::array<std::uint8_t, N>& record) {
    return FieldU16<Offset>(std::span<const std::uint8_t, N>(record));
}
template <std::size_t Offset, std::size_t N>
std::uint32_t FieldU32(const std::array<std::uint8_t, N>& record) {
    return FieldU32<Offset>(std::span<const std::uint8_t, N>(record));
}
template <std::size_t Offset, std::size_t N>
std::int32_t FieldI32(const std::array<std::uint8_t, N>& record) {
    return FieldI32<Offset>(std::span<const std::uint8_t, N>(record));
}

// A view of the N bytes at `offset`, a record whose fields FieldU16 and its kin read;
// nothing when they do not lie inside the view. The view is only as good as `data`.
template <std::size_t N>
std::optional<std::span<const std::uint8_t, N>> RecordAt(ByteView data, std::size_t offset) {
    if (offset > data.size() || data.size() - offset < N) {
        return std::nullopt;
    }
    return data.subspan(offset).template first<N>();
}

// Stores into a buffer the caller has already sized; the caller guarantees the room.
void StoreU16(std::span<std::uint8_t> data, std::size_t offset, std::uint16_t value);
void StoreU32(std::span<std::uint8_t> data, std::size_t offset, std::uint32_t value);
void StoreI32(std::span<std::uint8_t> data, std::size_t offset, std::int32_t value);

void AppendU16(Bytes& out, std::uint16_t value);
void AppendU32(Bytes& out, std::uint32_t value);

} // namespace carvel
