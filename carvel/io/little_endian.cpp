/*
 * Writes 16-bit and 32-bit integers least significant byte first, either over bytes already in a
 * buffer or onto the end of a vector.
 */
#include "carvel/io/little_endian.h"

namespace carvel {

namespace {

template <typename T> void StoreLe(std::span<std::uint8_t> data, std::size_t offset, T value) {
    const auto raw = static_cast<std::uint64_t>(value);
    // Shifting fixes the order on any machine: 0x1234 as 16 bits stores 0x34, then 0x12.
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        data[offset + i] = static_cast<std::uint8_t>(raw >> (8 * i));
    }
}

} // namespace

void StoreU16(std::span<std::uint8_t> data, std::size_t offset, std::uint16_t value) {
    StoreLe(data, offset, value);
}
void StoreU32(std::span<std::uint8_t> data, std::size_t offset, std::uint32_t value) {
    StoreLe(data, offset, value);
}
void StoreI32(std::span<std::uint8_t> data, std::size_t offset, std::int32_t value) {
    // Keeps the bit pattern: -2 becomes 0xFFFFFFFE, stored as FE FF FF FF.
    StoreLe(data, offset, static_cast<std::uint32_t>(value));
}

void AppendU16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void AppendU32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

} // namespace carvel
