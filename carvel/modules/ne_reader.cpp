/*
 * Finds the groups and icons of an NE module by walking its resource table once, at opening.
 * OpenNeModule checks the header, the table's place and the alignment shift, and Index then fills
 * the lists and maps that lookups answer from. The table itself is not kept, so names are decoded
 * and copied during the walk. Whether a resource really lies in the file is checked only when it
 * is looked up, so a group can be listed and still not be located.
 */
#include "carvel/modules/ne_reader.h"

#include "carvel/modules/module_constants.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace carvel {

namespace {

using namespace module;

// A resource's place in bytes, already shifted but not yet checked against the file; Stored turns
// it into a StoredRange.
struct Location {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// Names are offsets into the resource table, 16 bits wide: the table never needs more
// than that plus the longest Pascal string behind the last offset.
constexpr std::size_t kMaxResourceTable = 0x10000 + 0x100;

class NeModule final : public ModuleFile {
public:
    explicit NeModule(std::unique_ptr<ByteSource> source) : ModuleFile(std::move(source)) {}

    ModuleKind Kind() const override { return ModuleKind::Ne; }
    const std::vector<GroupKey>& GroupIcons() const override { return groups_; }

    std::optional<StoredRange> LocateGroupIcon(const GroupKey& key) override {
        const auto at = groupIndex_.find(key.value);
        if (at == groupIndex_.end()) {
            return std::nullopt;
        }
        return Stored(groupData_[at->second]);
    }

    // NE resources carry no language: the id alone decides.
    std::optional<StoredRange> LocateIcon(std::uint16_t id, const GroupKey&) override {
        const auto it = icons_.find(id);
        if (it == icons_.end()) {
            return std::nullopt;
        }
        return Stored(it->second);
    }

    // `shift` is the table's first field, already checked; the group and item types are
    // those of `resources`.
    void Index(const Bytes& table, std::uint16_t shift, ModuleResources resources) {
        const bool cursors = resources == ModuleResources::Cursors;
        const std::uint16_t groupType = cursors ? kNeRtGroupCursor : kNeRtGroupIcon;
        const std::uint16_t itemType = cursors ? kNeRtCursor : kNeRtIcon;
        // The first type record follows the two bytes of the shift.
        std::size_t pos = 2;
        for (;;) {
            const auto typeId = LoadU16(table, pos);
            const auto count = LoadU16(table, pos + 2);
            // Type id 0 ends the table; a table cut off between records ends the walk the same
            // way, keeping what was found.
            if (!typeId || *typeId == 0 || !count) {
                break;
            }
            pos += kNeTypeInfoSize;
            for (std::uint16_t i = 0; i < *count; ++i, pos += kNeNameInfoSize) {
                const auto offset = LoadU16(table, pos);
                const auto length = LoadU16(table, pos + 2);
                const auto id = LoadU16(table, pos + 6);
                if (!offset || !length || !id) {
                    return; // the table is cut off inside this entry
                }
                // Offset and length are counted in units of 1 << shift: offset 0x0100 with shift 4
                // is byte 0x1000. They are widened first because 0xFFFF shifted by the largest
                // allowed 24 needs 40 bits.
                const Location where{std::uint64_t{*offset} << shift,
                                     std::uint64_t{*length} << shift};
                if (*typeId == groupType) {
                    AddGroup(table, *id, where);
                } else if (*typeId == itemType && (*id & kNeIntegerId) != 0) {
                    // Icons with a name are passed over, since group entries refer to icons by
                    // number. The flag bit is removed to match those numbers (0x8005 is stored as
                    // 5), and emplace keeps the first of two equal ids.
                    icons_.emplace(static_cast<std::uint16_t>(*id & ~kNeIntegerId), where);
                }
            }
        }
    }

private:
    void AddGroup(const Bytes& table, std::uint16_t id, const Location& where) {
        GroupKey key;
        if ((id & kNeIntegerId) != 0) {
            key.value = static_cast<std::uint16_t>(id & ~kNeIntegerId);
        } else {
            // Without the flag bit the id is the name's offset from the table's start, where a
            // length byte precedes the characters. The offset is tested first, so the subtraction
            // cannot wrap: in a table of 100 bytes a name at 95 may have at most 4 characters.
            const std::size_t at = id;
            if (at >= table.size() || table[at] > table.size() - at - 1) {
                return; // a name that runs past the table
            }
            key.value = DecodeWindows1252(ByteView(table).subspan(at + 1, table[at]));
        }
        // The size before the push is the new group's position, so groups_ and groupData_ must
        // grow together, and only after the emplace has succeeded.
        if (!groupIndex_.emplace(key.value, groups_.size()).second) {
            return; // a repeated name: the first one is the one lookups find
        }
        groups_.push_back(std::move(key));
        groupData_.push_back(where);
    }

    // The whole resource must lie in the file.
    std::optional<StoredRange> Stored(const Location& where) {
        // Size 0 is refused here because a StoredRange is never empty.
        if (where.size == 0 || !Source().Contains(where.offset, where.size)) {
            return std::nullopt;
        }
        return StoredRange{where.offset, where.size};
    }

    std::vector<GroupKey> groups_;
    // Position of each key in groups_ and groupData_.
    std::map<decltype(GroupKey::value), std::size_t> groupIndex_;
    std::vector<Location> groupData_;
    std::map<std::uint16_t, Location> icons_;
};

} // namespace

// Gives one UTF-16 unit per byte. The five bytes that the code page leaves undefined, such as
// 0x81, become U+FFFD.
std::u16string DecodeWindows1252(ByteView text) {
    // 0x80..0x9F are the only bytes where Windows-1252 differs from Latin-1.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::u16string out;
    out.reserve(text.size());
    for (const std::uint8_t c : text) {
        out.push_back(c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : static_cast<char16_t>(c));
    }
    return out;
}

ModuleOpenResult OpenNeModule(std::unique_ptr<ByteSource> source, std::uint32_t neOffset,
                              ModuleResources resources) {
    std::array<std::uint8_t, kNeHeaderSize> header{};
    if (!source->ReadAt(neOffset, header)) {
        return FailModule(ModuleError::Malformed, "NE header cut off");
    }
    const std::uint16_t tableAt = FieldU16<kNeResourceTable>(header);
    const std::uint16_t residentAt = FieldU16<kNeResidentNameTable>(header);
    // Taken before the move, which leaves `source` null; the reference stays good because `ne`
    // owns the object from then on.
    ByteSource& bytes = *source;
    auto ne = std::make_unique<NeModule>(std::move(source));
    // Equal offsets are how the linker says there is no resource table.
    if (tableAt != residentAt) {
        const std::uint64_t start = std::uint64_t{neOffset} + tableAt;
        // The start is compared first, so the subtraction cannot wrap; the two bytes are those of
        // the shift.
        if (start >= bytes.Size() || bytes.Size() - start < 2) {
            return FailModule(ModuleError::Malformed, "NE resource table outside the file");
        }
        // The table's length is not looked up, so the read takes the largest useful size or
        // whatever the file still holds.
        const auto length = std::min<std::uint64_t>(kMaxResourceTable, bytes.Size() - start);
        const auto table = bytes.Read(start, length);
        if (!table) {
            return FailModule(ModuleError::Malformed, "NE resource table unreadable");
        }
        const auto shift = LoadU16(*table, 0);
        if (!shift || *shift > kNeMaxAlignShift) {
            return FailModule(ModuleError::Malformed, "NE alignment shift out of range");
        }
        ne->Index(*table, *shift, resources);
    }
    // Without a table Index has not run, and the module opens with no groups.
    return std::unique_ptr<ModuleFile>(std::move(ne));
}

} // namespace carvel
