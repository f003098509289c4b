/*
 * Moves one player's attribute record between the attribute file's bytes and an array sized for
 * the longer, skater form. The goalie flag alone picks the length in both directions, so a record
 * must be written with the flag it was read with.
 */
#include "rinkwright/frame/records/attribute_file.h"

#include <algorithm>

namespace rinkwright {

Result<AttributeRecord> ReadAttributeRecord(const ByteReader& attributeFile, const Pointer& pointer,
                                            bool goalie) {
    const std::size_t size = AttributeRecordSize(goalie);
    auto bytes =
        attributeFile.At(pointer.Position(), size,
                         goalie ? "a goalie's attribute record" : "a skater's attribute record");
    if (!bytes) {
        return bytes.error();
    }
    AttributeRecord r;
    std::copy(bytes->begin(), bytes->end(), r.bytes.begin());
    return r;
}

Bytes EncodeAttributeRecord(const AttributeRecord& record, bool goalie) {
    const std::size_t size = AttributeRecordSize(goalie);
    Bytes out(record.bytes.begin(), record.bytes.begin() + static_cast<std::ptrdiff_t>(size));
    // kFightingByte counts from 1, so it is out[20]; a goalie's 17-byte vector has no such
    // element.
    if (!goalie && out[attribute_layout::kFightingByte - 1] == 0) {
        out[attribute_layout::kFightingByte - 1] = attribute_layout::kFightingZeroWrittenAs;
    }
    return out;
}

} // namespace rinkwright
