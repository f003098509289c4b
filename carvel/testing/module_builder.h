// Builds small program modules in memory for the module reader's tests: PE32 and PE32+
// files with a resource section laid out the way linkers do it, and NE files with a
// resource table. Every offset the tests poke at is reported back.
#pragma once

#include "carvel/io/little_endian.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace carvel::test {

// An icon image block: BITMAPINFOHEADER with doubled height, palette, colour rows
// filled with `fill`, mask rows all clear.
Bytes MakeIconBlock(std::uint32_t width, std::uint32_t height, std::uint16_t bits,
                    std::uint8_t fill);

struct GroupEntrySpec {
    std::uint8_t width = 32;
    std::uint8_t height = 32;
    std::uint16_t bits = 4;
    std::uint32_t bytes = 0; // bytes in resource as the group claims it
    std::uint16_t iconId = 1;
};
Bytes MakeGroupDirectory(const std::vector<GroupEntrySpec>& entries);

struct PeResource {
    std::uint16_t type = 3;
    std::variant<std::uint16_t, std::u16string> name;
    std::uint16_t language = 0;
    Bytes data;
    bool outsideRsrc = false; // put the bytes in a second section, not in .rsrc
};

struct BuiltPe {
    Bytes bytes;
    std::size_t optionalHeader = 0; // file offset of the optional header
    std::size_t sectionTable = 0;
    std::size_t rsrcFile = 0; // file offset of the resource directory root
    std::uint32_t rsrcRva = 0;
    std::size_t rsrcSize = 0; // raw size of .rsrc
    // File offsets of the directory nodes: root, then the type nodes in order.
    std::vector<std::size_t> typeNodes;
    std::vector<std::size_t> dataEntries; // one per resource, in the order given
    std::vector<std::size_t> nameStrings; // one per named resource, in the order given
};

BuiltPe BuildPe(const std::vector<PeResource>& resources, bool pe32Plus);

// How BuildManyGroupsPe shapes its groups.
struct ManyGroupsShape {
    bool named = false; // "GROUP_00001"... instead of ids 1...
    // Each group's images as width x width at the given depth.
    std::vector<std::pair<std::uint32_t, std::uint16_t>> images = {{16, 4}, {32, 8}};
};

// A PE32+ module with `groups` group icons (ids 1... or names), each with the images
// the shape gives (by default a 16x16 4-bit and a 32x32 8-bit one), laid out as linkers
// do: all icon data, then all group directories.
Bytes BuildManyGroupsPe(std::size_t groups, const ManyGroupsShape& shape = {});

// A PE32+ module of `groups` groups whose data entries all point at group 1's
// directory, which has `entries` entries naming icon 1 (a 1 x 1 picture): a small file
// whose groups together name far more images than it holds.
Bytes BuildSharedDirectoryPe(std::size_t groups, std::size_t entries);

struct NeResource {
    std::uint16_t type = 0x8003;
    std::variant<std::uint16_t, std::string> name; // an id gets the 0x8000 bit added
    Bytes data;
};

// Alignment shift 4: offsets and lengths are in 16-byte units.
Bytes BuildNe(const std::vector<NeResource>& resources);

} // namespace carvel::test
