#pragma once

#include "rinkwright/frame/records/attribute_layout.h"
#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/pointer.h"

#include <array>
#include <cstdint>

namespace rinkwright {

// A skater's 21 or a goalie's 17 attribute bytes; a goalie leaves the last four at 0.
struct AttributeRecord {
    std::array<std::uint8_t, attribute_layout::kLargestSize> bytes{};
};

constexpr std::size_t AttributeRecordSize(bool goalie) {
    return goalie ? attribute_layout::kGoalieSize : attribute_layout::kSkaterSize;
}

Result<AttributeRecord> ReadAttributeRecord(const ByteReader& attributeFile, const Pointer& pointer,
                                            bool goalie);
// A skater's fighting byte of 0 is written as 7.
Bytes EncodeAttributeRecord(const AttributeRecord& record, bool goalie);

} // namespace rinkwright
