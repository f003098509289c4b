/*
 * Assembles complete executable images byte by byte, so that tests can open modules whose contents
 * they chose themselves. The PE and NE builders work in two passes: they first fix the offset of
 * every table, string and data block, then write the fields that refer to those offsets. The icon
 * block and group directory builders supply resource payloads, which the two convenience builders
 * combine and hand to BuildPe. BuildPe also returns the file offsets of what it wrote, and
 * BuildSharedDirectoryPe uses them to patch the finished image. No state is shared between calls.
 */
#include "carvel/testing/module_builder.h"

#include <algorithm>
#include <compare>
#include <map>

namespace carvel::test {

namespace {

// Adding a - 1 before the integer division rounds up, so a multiple of a is left as it is: 0x201
// aligned to 0x200 gives 0x400, while 0x200 stays 0x200. The alignment must not be zero.
std::size_t AlignUp(std::size_t v, std::size_t a) {
    return (v + a - 1) / a * a;
}

// Writes the low 16 bits of v and grows the buffer with zeros when the field would run past its
// end.
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
    if (b.size() < at + 2) {
        b.resize(at + 2);
    }
    StoreU16(b, at, static_cast<std::uint16_t>(v));
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    if (b.size() < at + 4) {
        b.resize(at + 4);
    }
    StoreU32(b, at, v);
}

// Resource names sort before ids, as linkers write them.
struct Key {
    // The defaulted comparison goes through the members in declaration order. As false sorts
    // before true, isId must stay first for named keys to precede numeric ones.
    bool isId = true;
    std::uint16_t id = 0;
    std::u16string name;
    auto operator<=>(const Key&) const = default;
};

// The member that does not apply gets a fixed value, so two keys for the same id or the same name
// compare equal.
Key KeyOf(const std::variant<std::uint16_t, std::u16string>& name) {
    if (const auto* id = std::get_if<std::uint16_t>(&name)) {
        return Key{true, *id, {}};
    }
    return Key{false, 0, std::get<std::u16string>(name)};
}

// A node is a 16-byte header with its 8-byte entries straight after it. Bytes 4 to 11 are not
// written here and keep the zeros of the caller's buffer. The caller must write named entries
// before id entries, since the two counts are all that tells them apart by position.
void PutNode(Bytes& b, std::size_t at, std::size_t named, std::size_t ids) {
    Put32(b, at, 0);
    Put16(b, at + 12, static_cast<std::uint32_t>(named));
    Put16(b, at + 14, static_cast<std::uint32_t>(ids));
}

} // namespace

Bytes MakeIconBlock(std::uint32_t width, std::uint32_t height, std::uint16_t bits,
                    std::uint8_t fill) {
    // Four bytes for each palette colour: 4 bits give 16 colours and 64 bytes. Depths above 8 bits
    // have no palette.
    const std::size_t palette = bits <= 8 ? (std::size_t{1} << bits) * 4 : 0;
    // Rows are padded to whole 32-bit units. A 16-pixel row at 4 bits takes 8 bytes and its mask
    // row 4, so a 16 x 16 image has (8 + 4) * 16 = 192 bytes after the header and palette.
    const std::size_t colourRow = (std::size_t{width} * bits + 31) / 32 * 4;
    const std::size_t maskRow = (std::size_t{width} + 31) / 32 * 4;
    Bytes b(40 + palette, 0);
    StoreU32(b, 0, 40);
    StoreU32(b, 4, width);
    StoreU32(b, 8, height * 2);
    StoreU16(b, 12, 1);
    StoreU16(b, 14, bits);
    StoreU32(b, 20, static_cast<std::uint32_t>((colourRow + maskRow) * height));
    b.insert(b.end(), colourRow * height, fill);
    b.insert(b.end(), maskRow * height, 0);
    return b;
}

// Writes a 6-byte header and 14 bytes for each entry. The count field has 16 bits, so at most
// 65535 entries can be described.
Bytes MakeGroupDirectory(const std::vector<GroupEntrySpec>& entries) {
    Bytes b;
    AppendU16(b, 0);
    AppendU16(b, 1);
    AppendU16(b, static_cast<std::uint16_t>(entries.size()));
    for (const GroupEntrySpec& e : entries) {
        b.push_back(e.width);
        b.push_back(e.height);
        // The colour count is a single byte: 4 bits store 16, but the 256 colours of 8 bits do not
        // fit, so that depth and deeper ones store 0.
        b.push_back(e.bits < 8 ? static_cast<std::uint8_t>(1u << e.bits) : 0);
        b.push_back(0);
        AppendU16(b, 1);
        AppendU16(b, e.bits);
        AppendU32(b, e.bytes);
        AppendU16(b, e.iconId);
    }
    return b;
}

// Lays out the resource tree in .rsrc and any outside data in a second section, then wraps both in
// headers. Offsets inside the tree count from the start of .rsrc; only the data entries hold RVAs.
BuiltPe BuildPe(const std::vector<PeResource>& resources, bool pe32Plus) {
    constexpr std::size_t kRsrcFile = 0x200;
    constexpr std::uint32_t kRsrcRva = 0x1000;
    // Type, then name, then language, leading to the index in resources. The sorted maps give each
    // node its entries in ascending order. If two resources share all three keys, the later one is
    // linked in the tree; the earlier still gets a data entry and its bytes.
    std::map<std::uint16_t, std::map<Key, std::map<std::uint16_t, std::size_t>>> tree;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        tree[resources[i].type][KeyOf(resources[i].name)][resources[i].language] = i;
    }

    BuiltPe out;
    // Directory nodes first, then data entries, name strings and the data itself.
    std::size_t pos = 16 + 8 * tree.size();
    // With one type, one id and one language, the type node lies at 24, the name node at 48, the
    // data entry at 72 and the data at 88.
    std::map<std::uint16_t, std::size_t> typeAt;
    for (const auto& [type, names] : tree) {
        typeAt[type] = pos;
        pos += 16 + 8 * names.size();
    }
    // The type is part of the key because the same name or id may occur under several types, each
    // with a node of its own.
    std::map<std::pair<std::uint16_t, Key>, std::size_t> nameNodeAt;
    for (const auto& [type, names] : tree) {
        for (const auto& [key, langs] : names) {
            nameNodeAt[{type, key}] = pos;
            pos += 16 + 8 * langs.size();
        }
    }
    // Indexed in input order rather than tree order, so that the reported dataEntries line up with
    // the caller's resources.
    std::vector<std::size_t> entryAt(resources.size());
    for (std::size_t& e : entryAt) {
        e = pos;
        pos += 16;
    }
    // A string is a 16-bit length and its UTF-16 units, with no terminator. It is stored once for
    // each type and name, so all languages of that name share it.
    std::map<std::pair<std::uint16_t, Key>, std::size_t> stringAt;
    for (const auto& [type, names] : tree) {
        for (const auto& [key, langs] : names) {
            if (!key.isId) {
                stringAt[{type, key}] = pos;
                pos += 2 + 2 * key.name.size();
            }
        }
    }
    // Counts from the start of .rsrc, or from the start of the second section for an outside
    // resource. Both kinds are aligned to 8 bytes.
    std::vector<std::size_t> dataAt(resources.size());
    std::size_t outside = 0;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        if (resources[i].outsideRsrc) {
            dataAt[i] = outside;
            outside = AlignUp(outside + resources[i].data.size(), 8);
        } else {
            pos = AlignUp(pos, 8);
            dataAt[i] = pos;
            pos += resources[i].data.size();
        }
    }
    // A size of 0x1234 takes 0x1400 bytes in the file, so the second section starts at file offset
    // 0x1600; in memory it takes 0x2000, which puts that section at RVA 0x3000.
    const std::size_t rsrcSize = pos;
    const std::size_t rsrcRaw = AlignUp(rsrcSize, 0x200);
    const std::size_t dataFile = kRsrcFile + rsrcRaw;
    const auto dataRva = static_cast<std::uint32_t>(kRsrcRva + AlignUp(rsrcSize, 0x1000));
    // Counting at least one byte gives the second section 0x200 bytes in the file even when no
    // resource lies outside.
    const std::size_t dataRaw = AlignUp(std::max<std::size_t>(outside, 1), 0x200);

    Bytes rsrc(rsrcSize, 0);
    PutNode(rsrc, 0, 0, tree.size());
    std::size_t rootEntry = 16;
    for (const auto& [type, names] : tree) {
        Put32(rsrc, rootEntry, type);
        // The high bit marks an offset to another directory node. In the first half of an entry
        // the same bit marks an offset to a name string instead of an id.
        Put32(rsrc, rootEntry + 4, 0x80000000u | static_cast<std::uint32_t>(typeAt[type]));
        rootEntry += 8;
        std::size_t namedCount = 0;
        for (const auto& [key, langs] : names) {
            namedCount += key.isId ? 0 : 1;
        }
        PutNode(rsrc, typeAt[type], namedCount, names.size() - namedCount);
        std::size_t typeEntry = typeAt[type] + 16;
        // The map yields named keys first, which matches the two counts just written in the node.
        for (const auto& [key, langs] : names) {
            const std::size_t node = nameNodeAt[{type, key}];
            Put32(rsrc, typeEntry,
                  key.isId ? key.id
                           : 0x80000000u | static_cast<std::uint32_t>(stringAt[{type, key}]));
            Put32(rsrc, typeEntry + 4, 0x80000000u | static_cast<std::uint32_t>(node));
            typeEntry += 8;
            if (!key.isId) {
                const std::size_t s = stringAt[{type, key}];
                Put16(rsrc, s, static_cast<std::uint32_t>(key.name.size()));
                for (std::size_t c = 0; c < key.name.size(); ++c) {
                    Put16(rsrc, s + 2 + 2 * c, key.name[c]);
                }
            }
            PutNode(rsrc, node, 0, langs.size());
            std::size_t langEntry = node + 16;
            for (const auto& [lang, index] : langs) {
                Put32(rsrc, langEntry, lang);
                // No high bit here: the language level is the last, and its offset leads to a data
                // entry rather than a node.
                Put32(rsrc, langEntry + 4, static_cast<std::uint32_t>(entryAt[index]));
                langEntry += 8;
            }
        }
    }
    Bytes outsideBytes(dataRaw, 0);
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const PeResource& r = resources[i];
        // A data entry holds an RVA, unlike the tree's own offsets, which is what lets it point
        // outside .rsrc.
        const std::uint32_t rva = r.outsideRsrc ? dataRva + static_cast<std::uint32_t>(dataAt[i])
                                                : kRsrcRva + static_cast<std::uint32_t>(dataAt[i]);
        Put32(rsrc, entryAt[i], rva);
        Put32(rsrc, entryAt[i] + 4, static_cast<std::uint32_t>(r.data.size()));
        Bytes& target = r.outsideRsrc ? outsideBytes : rsrc;
        std::copy(r.data.begin(), r.data.end(),
                  target.begin() + static_cast<std::ptrdiff_t>(dataAt[i]));
    }

    // The fixed part, 112 or 96 bytes, followed by 16 data directories of 8 bytes each. Both
    // section headers then end before 0x200, where .rsrc begins.
    const std::size_t optionalSize = pe32Plus ? 240 : 224;
    Bytes& b = out.bytes;
    b.assign(dataFile + dataRaw, 0);
    Put16(b, 0, 0x5A4D);
    Put32(b, 0x3C, 0x40);
    Put32(b, 0x40, 0x00004550);
    Put16(b, 0x44, pe32Plus ? 0x8664 : 0x14C);
    Put16(b, 0x46, 2);
    Put16(b, 0x54, static_cast<std::uint32_t>(optionalSize));
    Put16(b, 0x56, 0x2102);
    const std::size_t opt = 0x58;
    Put16(b, opt, pe32Plus ? 0x20B : 0x10B);
    Put32(b, opt + 32, 0x1000); // section alignment
    Put32(b, opt + 36, 0x200);  // file alignment
    Put32(b, opt + 56, dataRva + static_cast<std::uint32_t>(AlignUp(dataRaw, 0x1000)));
    Put32(b, opt + 60, static_cast<std::uint32_t>(kRsrcFile));
    const std::size_t dirs = opt + (pe32Plus ? 112 : 96);
    Put32(b, opt + (pe32Plus ? 108 : 92), 16);
    // The resource table is data directory 2, hence 2 * 8 bytes in.
    Put32(b, dirs + 16, kRsrcRva);
    Put32(b, dirs + 20, static_cast<std::uint32_t>(rsrcSize));
    const std::size_t sections = opt + optionalSize;
    const auto putSection = [&](std::size_t at, const char* name, std::uint32_t vsize,
                                std::uint32_t va, std::uint32_t raw, std::uint32_t ptr) {
        // The name field has 8 bytes; a shorter name is padded by the zeros already in the buffer.
        for (std::size_t c = 0; name[c] != 0; ++c) {
            b[at + c] = static_cast<std::uint8_t>(name[c]);
        }
        Put32(b, at + 8, vsize);
        Put32(b, at + 12, va);
        Put32(b, at + 16, raw);
        Put32(b, at + 20, ptr);
        Put32(b, at + 36, 0x40000040);
    };
    putSection(sections, ".rsrc", static_cast<std::uint32_t>(rsrcSize), kRsrcRva,
               static_cast<std::uint32_t>(rsrcRaw), static_cast<std::uint32_t>(kRsrcFile));
    putSection(sections + 40, ".data", static_cast<std::uint32_t>(outside), dataRva,
               static_cast<std::uint32_t>(dataRaw), static_cast<std::uint32_t>(dataFile));
    std::copy(rsrc.begin(), rsrc.end(), b.begin() + static_cast<std::ptrdiff_t>(kRsrcFile));
    std::copy(outsideBytes.begin(), outsideBytes.end(),
              b.begin() + static_cast<std::ptrdiff_t>(dataFile));

    out.optionalHeader = opt;
    out.sectionTable = sections;
    out.rsrcFile = kRsrcFile;
    out.rsrcRva = kRsrcRva;
    out.rsrcSize = rsrcRaw;
    out.typeNodes.push_back(kRsrcFile);
    // Type nodes are reported in ascending type order, not in the order the resources were given.
    for (const auto& [type, at] : typeAt) {
        out.typeNodes.push_back(kRsrcFile + at);
    }
    for (std::size_t i = 0; i < resources.size(); ++i) {
        out.dataEntries.push_back(kRsrcFile + entryAt[i]);
        // Resources that share a type and a name report the same string offset, once for each of
        // them.
        if (!KeyOf(resources[i].name).isId) {
            out.nameStrings.push_back(kRsrcFile +
                                      stringAt[{resources[i].type, KeyOf(resources[i].name)}]);
        }
    }
    return out;
}

Bytes BuildManyGroupsPe(std::size_t groups, const ManyGroupsShape& shape) {
    std::vector<PeResource> icons;
    std::vector<PeResource> directories;
    // Icon ids have 16 bits and run on across all groups, so groups times images must not exceed
    // 65535. Beyond that ids wrap and later icons replace earlier ones in the tree.
    std::uint16_t nextIcon = 1;
    for (std::size_t i = 0; i < groups; ++i) {
        std::vector<GroupEntrySpec> entries;
        for (const auto& [size, bits] : shape.images) {
            Bytes block = MakeIconBlock(size, size, bits, static_cast<std::uint8_t>(i));
            // A width of 256 is stored as 0, since the directory has one byte for it.
            entries.push_back({static_cast<std::uint8_t>(size & 0xFF),
                               static_cast<std::uint8_t>(size & 0xFF), bits,
                               static_cast<std::uint32_t>(block.size()), nextIcon});
            // Filled in place: g++ 12 at -O2 misreads a moved temporary's variant as
            // uninitialised.
            PeResource& icon = icons.emplace_back();
            icon.type = 3;
            icon.name = nextIcon;
            icon.language = 0x409;
            icon.data = std::move(block);
            ++nextIcon;
        }
        PeResource group{14, static_cast<std::uint16_t>(i + 1), 0x409, MakeGroupDirectory(entries)};
        if (shape.named) {
            const std::string digits = std::to_string(i + 1);
            // Pads to five digits, 42 giving GROUP_00042, so that text order follows number order.
            // The min keeps the subtraction from wrapping for longer numbers.
            const std::string name =
                "GROUP_" + std::string(5 - std::min<std::size_t>(5, digits.size()), '0') + digits;
            group.name = std::u16string(name.begin(), name.end());
        }
        directories.push_back(std::move(group));
    }
    icons.insert(icons.end(), directories.begin(), directories.end());
    return BuildPe(icons, true).bytes;
}

// Writes the resource table at 0x80, the name strings behind it, and the data from the next
// 16-byte boundary on.
Bytes BuildNe(const std::vector<NeResource>& resources) {
    constexpr std::size_t kNe = 0x40;
    constexpr std::size_t kTable = kNe + 0x40;
    constexpr std::uint16_t kShift = 4;
    // Types keep the order in which they first appear; they are not sorted as in BuildPe.
    std::vector<std::uint16_t> types;
    for (const NeResource& r : resources) {
        if (std::find(types.begin(), types.end(), r.type) == types.end()) {
            types.push_back(r.type);
        }
    }
    // The shift count at the front and the zero type word that ends the type blocks, two bytes
    // each.
    std::size_t tableSize = 2 + 2;
    for (const std::uint16_t t : types) {
        tableSize += 8;
        for (const NeResource& r : resources) {
            tableSize += r.type == t ? 12 : 0;
        }
    }
    // Offsets count from the start of the resource table, as the name field of an entry needs
    // them.
    std::vector<std::size_t> nameAt(resources.size(), 0);
    for (std::size_t i = 0; i < resources.size(); ++i) {
        if (const auto* name = std::get_if<std::string>(&resources[i].name)) {
            nameAt[i] = tableSize;
            tableSize += 1 + name->size();
        }
    }
    const std::size_t resident = kTable + tableSize;
    // The extra byte stays zero and serves as an empty resident name table. One resource with an
    // id makes a 24-byte table, so that byte is at 0x98 and the data starts at 0xA0, stored as
    // 0x0A.
    std::size_t dataPos = AlignUp(resident + 1, std::size_t{1} << kShift);

    Bytes b(dataPos, 0);
    Put16(b, 0, 0x5A4D);
    Put32(b, 0x3C, kNe);
    Put16(b, kNe, 0x454E);
    Put16(b, kNe + 0x24, static_cast<std::uint32_t>(kTable - kNe));
    Put16(b, kNe + 0x26, static_cast<std::uint32_t>(resident - kNe));
    Put16(b, kTable, kShift);
    std::size_t pos = kTable + 2;
    for (const std::uint16_t t : types) {
        std::size_t count = 0;
        for (const NeResource& r : resources) {
            count += r.type == t ? 1 : 0;
        }
        Put16(b, pos, t);
        Put16(b, pos + 2, static_cast<std::uint32_t>(count));
        pos += 8;
        for (std::size_t i = 0; i < resources.size(); ++i) {
            const NeResource& r = resources[i];
            if (r.type != t) {
                continue;
            }
            // Length in 16-byte units, rounded up: 20 bytes take 2 units. Empty data takes none,
            // so the next resource gets the same offset.
            const std::size_t units = AlignUp(r.data.size(), 16) >> kShift;
            Put16(b, pos, static_cast<std::uint32_t>(dataPos >> kShift));
            Put16(b, pos + 2, static_cast<std::uint32_t>(units));
            Put16(b, pos + 4, 0x0C30);
            const auto* id = std::get_if<std::uint16_t>(&r.name);
            Put16(b, pos + 6,
                  id != nullptr ? 0x8000u | *id : static_cast<std::uint32_t>(nameAt[i]));
            pos += 12;
            // The buffer must grow before the copy, as it ends where this resource's data begins.
            b.resize(dataPos + units * 16, 0);
            std::copy(r.data.begin(), r.data.end(),
                      b.begin() + static_cast<std::ptrdiff_t>(dataPos));
            dataPos += units * 16;
        }
    }
    for (std::size_t i = 0; i < resources.size(); ++i) {
        if (const auto* name = std::get_if<std::string>(&resources[i].name)) {
            // The length is one byte, so a name may have at most 255 characters.
            b[kTable + nameAt[i]] = static_cast<std::uint8_t>(name->size());
            std::copy(name->begin(), name->end(),
                      b.begin() + static_cast<std::ptrdiff_t>(kTable + nameAt[i] + 1));
        }
    }
    return b;
}

Bytes BuildSharedDirectoryPe(std::size_t groups, std::size_t entries) {
    const Bytes icon = MakeIconBlock(1, 1, 1, 0);
    std::vector<GroupEntrySpec> spec(
        entries, GroupEntrySpec{1, 1, 1, static_cast<std::uint32_t>(icon.size()), 1});
    std::vector<PeResource> resources = {{3, std::uint16_t{1}, 0, icon},
                                         {14, std::uint16_t{1}, 0, MakeGroupDirectory(spec)}};
    // Each further group first gets 8 zero bytes of its own, enough for BuildPe to create its tree
    // entries. It costs 56 bytes of .rsrc however many images the shared directory names.
    for (std::size_t g = 2; g <= groups; ++g) {
        resources.push_back({14, static_cast<std::uint16_t>(g), 0, Bytes(8, 0)});
    }
    BuiltPe pe = BuildPe(resources, true);
    // Index 1 is group 1, as the icon comes first in resources.
    const std::size_t shared = pe.dataEntries[1];
    for (std::size_t r = 2; r < resources.size(); ++r) {
        // Copies the RVA and the size, the first 8 bytes of a data entry, so the group's own zero
        // bytes are no longer referred to.
        std::copy_n(pe.bytes.begin() + static_cast<std::ptrdiff_t>(shared), 8,
                    pe.bytes.begin() + static_cast<std::ptrdiff_t>(pe.dataEntries[r]));
    }
    return pe.bytes;
}

} // namespace carvel::test
