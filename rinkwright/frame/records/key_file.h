#pragma once

#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/key_layout.h"
#include "rinkwright/frame/records/pointer.h"
#include "rinkwright/frame/records/set_text.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace rinkwright {

using KeyRecordBytes = std::array<std::uint8_t, key_layout::kRecordSize>;

// One player's 60-byte key record. Names are the set's single-byte texts.
struct KeyRecord {
    std::uint8_t team = 0;
    std::uint8_t number = 0;
    std::uint8_t position = 0;
    SetText firstName;
    SetText lastName;
    Pointer attribute;
    Pointer career;
    Pointer season;
    std::array<std::uint8_t, 4> carried6{};
    std::array<std::uint8_t, 4> carried7{};
    std::uint8_t height = 0;
    std::uint8_t weight = 0;
    std::uint8_t status = 0;
    std::uint8_t injury = 0;

    // The position code picks the layout of all three dependent records.
    bool IsGoalie() const { return position == key_layout::kGoalie; }
};

KeyRecord DecodeKeyRecord(std::span<const std::uint8_t, key_layout::kRecordSize> bytes);
// Names longer than their fields are cut to 16 and 17 characters.
KeyRecordBytes EncodeKeyRecord(const KeyRecord& record);

// The key record a pointer refers to, from the whole key file.
Result<KeyRecord> ReadKeyRecord(const ByteReader& keyFile, const Pointer& pointer);

// The free pointer: the offset of the first spare key record.
Result<Pointer> ReadFreePointer(const ByteReader& pointerFile);
// The pointer file is written with the three low bytes and a zero carried byte.
Result<std::array<std::uint8_t, 4>> EncodeFreePointer(std::uint64_t offset);

} // namespace rinkwright
