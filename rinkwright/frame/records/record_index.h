#pragma once

#include "rinkwright/frame/records/bytes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace rinkwright {

// Where every record of the attribute, career and season files starts, by the pointers of
// all key records, so that a save can tell how far a record may reach before the next
// one. Kept up to date from the key file as it changes rather than built again.
class RecordIndex {
public:
    enum Kind { Attribute, Career, Season, kKinds };

    RecordIndex() = default;
    explicit RecordIndex(ByteView key) { Update(key); }

    // Brings the index to `key`, touching only the records whose pointers changed.
    void Update(ByteView key);

    // Bytes from `offset` up to the next record's start; unlimited after the last one.
    std::uint64_t Room(Kind kind, std::uint32_t offset) const;

private:
    using Starts = std::array<std::uint32_t, kKinds>;
    static constexpr std::uint32_t kNone = UINT32_MAX;
    // Each kind's starts, sorted, one entry per record (records may share a start). A set
    // is built once per key file and changed a few records at a time after that.
    std::array<std::vector<std::uint32_t>, kKinds> starts_;
    std::vector<Starts> records_; // each key record's three starts, kNone for an empty one
};

} // namespace rinkwright
