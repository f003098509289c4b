/*
 * Writes integers low byte first into sized buffers or onto the end of a vector, does size
 * arithmetic that reports overflow, and moves the ByteReader cursor. The reader's multi-byte reads
 * use the absolute-offset loads and advance after a load succeeds, so on failure the output
 * argument also keeps its old value.
 */
#include "bytes.h"

#include <limits>

namespace carvel {

namespace {

template <typename T> void StoreLe(std::span<std::uint8_t> data, std::size_t offset, T value) {
    const auto raw = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        // Byte i takes bits 8*i and up: a 16-bit 0x1234 is stored as 0x34, 0x12, whatever the
        // host's byte order.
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

std::optional<std::size_t> CheckedAdd(std::size_t a, std::size_t b) {
    // Subtracting from the maximum cannot wrap, whereas a + b could wrap to a small sum that looks
    // valid.
    if (a > std::numeric_limits<std::size_t>::max() - b) {
        return std::nullopt;
    }
    return a + b;
}
std::optional<std::size_t> CheckedMul(std::size_t a, std::size_t b) {
    // The zero test guards the division; a zero factor gives a product of 0.
    if (a != 0 && b > std::numeric_limits<std::size_t>::max() / a) {
        return std::nullopt;
    }
    return a * b;
}

bool ByteReader::ReadU8(std::uint8_t& out) {
    if (Remaining() < 1) {
        return false;
    }
    out = data_[pos_++];
    return true;
}
bool ByteReader::ReadU16(std::uint16_t& out) {
    auto v = LoadU16(data_, pos_);
    if (!v) {
        return false;
    }
    out = *v;
    pos_ += 2;
    return true;
}
bool ByteReader::ReadU32(std::uint32_t& out) {
    auto v = LoadU32(data_, pos_);
    if (!v) {
        return false;
    }
    out = *v;
    pos_ += 4;
    return true;
}
bool ByteReader::ReadI32(std::int32_t& out) {
    auto v = LoadI32(data_, pos_);
    if (!v) {
        return false;
    }
    out = *v;
    pos_ += 4;
    return true;
}
std::optional<ByteView> ByteReader::Take(std::size_t n) {
    if (Remaining() < n) {
        return std::nullopt;
    }
    // The view shares the reader's underlying bytes, so it must not outlive them.
    ByteView view = data_.subspan(pos_, n);
    pos_ += n;
    return view;
}
bool ByteReader::Skip(std::size_t n) {
    // Comparing with what remains avoids computing pos_ + n, which a huge n could overflow.
    if (Remaining() < n) {
        return false;
    }
    pos_ += n;
    return true;
}
bool ByteReader::Seek(std::size_t pos) {
    // The position just past the last byte is accepted; nothing remains there.
    if (pos > data_.size()) {
        return false;
    }
    pos_ = pos;
    return true;
}

} // namespace carvel
