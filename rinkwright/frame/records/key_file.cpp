/*
 * Translates one 60-byte key record, and the four-byte free pointer, between raw file bytes and
 * their structs. The layout constants count bytes from 1, so each array access goes through a
 * single conversion to a 0-based index. Encoding and decoding use the same constants, which keeps
 * the two directions in step. The read functions fetch a checked span from a ByteReader first and
 * hand its error back unchanged.
 */
#include "rinkwright/frame/records/key_file.h"

#include <algorithm>

namespace rinkwright {
namespace {

using namespace key_layout;

// Needs a byte number of at least 1, as 0 would wrap around to a huge index. The first name, byte
// 4 with width 16, occupies indexes 3 to 18, and the last name starts at index 19.
constexpr std::size_t Index(std::size_t byte) {
    return byte - 1;
}

// Copies the carried fourth byte along with the 24-bit offset, so a record that is decoded and
// encoded again keeps it.
Pointer PointerAt(std::span<const std::uint8_t, kRecordSize> b, std::size_t byte) {
    Pointer p;
    std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(Index(byte)), 4, p.bytes.begin());
    return p;
}

std::array<std::uint8_t, 4> FourAt(std::span<const std::uint8_t, kRecordSize> b, std::size_t byte) {
    std::array<std::uint8_t, 4> out{};
    std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(Index(byte)), 4, out.begin());
    return out;
}

void PutFour(KeyRecordBytes& b, std::size_t byte, const std::array<std::uint8_t, 4>& four) {
    std::copy(four.begin(), four.end(), b.begin() + static_cast<std::ptrdiff_t>(Index(byte)));
}

} // namespace

KeyRecord DecodeKeyRecord(std::span<const std::uint8_t, kRecordSize> b) {
    KeyRecord r;
    r.team = b[Index(kTeamByte)];
    r.number = b[Index(kNumberByte)];
    r.position = b[Index(kPositionByte)];
    r.firstName = SetText::FromBytes(
        TextUpToNul(ByteView(b).subspan(Index(kFirstNameByte), kFirstNameWidth)));
    r.lastName =
        SetText::FromBytes(TextUpToNul(ByteView(b).subspan(Index(kLastNameByte), kLastNameWidth)));
    r.attribute = PointerAt(b, kAttributePointerByte);
    r.career = PointerAt(b, kCareerPointerByte);
    r.season = PointerAt(b, kSeasonPointerByte);
    r.carried6 = FourAt(b, kCarried6Byte);
    r.carried7 = FourAt(b, kCarried7Byte);
    r.height = b[Index(kHeightByte)];
    r.weight = b[Index(kWeightByte)];
    r.status = b[Index(kStatusByte)];
    r.injury = b[Index(kInjuryByte)];
    return r;
}

// The fields adjoin without gaps from byte 1 to byte 60, so a field that is moved or widened in
// the layout would overlap its neighbour.
KeyRecordBytes EncodeKeyRecord(const KeyRecord& r) {
    KeyRecordBytes b{};
    b[Index(kTeamByte)] = r.team;
    b[Index(kNumberByte)] = r.number;
    b[Index(kPositionByte)] = r.position;
    StoreText(std::span(b).subspan(Index(kFirstNameByte), kFirstNameWidth), r.firstName.bytes());
    StoreText(std::span(b).subspan(Index(kLastNameByte), kLastNameWidth), r.lastName.bytes());
    PutFour(b, kAttributePointerByte, r.attribute.bytes);
    PutFour(b, kCareerPointerByte, r.career.bytes);
    PutFour(b, kSeasonPointerByte, r.season.bytes);
    PutFour(b, kCarried6Byte, r.carried6);
    PutFour(b, kCarried7Byte, r.carried7);
    b[Index(kHeightByte)] = r.height;
    b[Index(kWeightByte)] = r.weight;
    b[Index(kStatusByte)] = r.status;
    b[Index(kInjuryByte)] = r.injury;
    return b;
}

// An offset counts from 0 and a position from 1: offset 60 becomes position 61, the second record.
// The pointer is not tested for being empty here.
Result<KeyRecord> ReadKeyRecord(const ByteReader& keyFile, const Pointer& pointer) {
    auto bytes = keyFile.At(pointer.Position(), kRecordSize, "a key record");
    if (!bytes) {
        return bytes.error();
    }
    return DecodeKeyRecord(bytes->first<kRecordSize>());
}

Result<Pointer> ReadFreePointer(const ByteReader& pointerFile) {
    auto bytes = pointerFile.At(kFreePointerPosition, 4, "the free pointer");
    if (!bytes) {
        return bytes.error();
    }
    Pointer p;
    std::copy_n(bytes->begin(), 4, p.bytes.begin());
    return p;
}

// Offset 300 becomes the bytes 2C 01 00 00, low byte first. An offset above 0xFFFFFF does not fit
// in three bytes and comes back as an error.
Result<std::array<std::uint8_t, 4>> EncodeFreePointer(std::uint64_t offset) {
    auto p = Pointer::FromOffset(offset);
    if (!p) {
        return p.error();
    }
    return p->bytes;
}

} // namespace rinkwright
