/*
 * Builds four-byte pointers from an offset or from raw text, and gives bytes back as raw text or
 * as hex digits.
 */
#include "rinkwright/frame/records/pointer.h"

namespace rinkwright {

// The range test comes first because the masks would drop higher bits: 0x1000000 would turn into
// offset 0. An offset of 60000, which is 0xEA60, is stored as 60 EA 00 00.
Result<Pointer> Pointer::FromOffset(std::uint64_t offset) {
    if (offset > pointer_layout::kLargestOffset) {
        return Fail("a pointer holds offsets up to " +
                    std::to_string(pointer_layout::kLargestOffset) + ", not " +
                    std::to_string(offset));
    }
    return Pointer{{static_cast<std::uint8_t>(offset & 0xFF),
                    static_cast<std::uint8_t>((offset >> 8) & 0xFF),
                    static_cast<std::uint8_t>((offset >> 16) & 0xFF), 0}};
}

std::string Pointer::AsText() const {
    std::string text(pointer_layout::kSize, '\0');
    for (std::size_t i = 0; i < pointer_layout::kSize; ++i) {
        text[i] = static_cast<char>(bytes[i]);
    }
    return text;
}

Result<Pointer> Pointer::FromText(std::string_view text) {
    if (text.size() != pointer_layout::kSize) {
        return Fail("expected a pointer of 4 bytes, found " + std::to_string(text.size()));
    }
    Pointer p;
    for (std::size_t i = 0; i < pointer_layout::kSize; ++i) {
        p.bytes[i] = static_cast<std::uint8_t>(text[i]);
    }
    return p;
}

std::string HexOf(std::string_view raw) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(raw.size() * 2);
    for (char c : raw) {
        // Where char is signed, a byte from 0x80 up would be negative without this cast, and its
        // shifted value would index before kDigits.
        const auto b = static_cast<unsigned char>(c);
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0x0F];
    }
    return hex;
}

} // namespace rinkwright
