// Offsets, magic numbers and resource type ids of the module formats we read:
// the MZ stub, PE/COFF (PE32 and PE32+) with its resource directory, and NE.
#pragma once

#include <cstddef>
#include <cstdint>

namespace carvel::module {

// MZ stub.
inline constexpr std::uint16_t kMzMagic = 0x5A4D; // "MZ"
inline constexpr std::size_t kMzHeaderSize = 0x40;
inline constexpr std::size_t kMzNewHeaderOffset = 0x3C; // e_lfanew, 32-bit

// Signatures found at e_lfanew.
inline constexpr std::uint32_t kPeSignature = 0x00004550; // "PE\0\0"
inline constexpr std::uint16_t kNeSignature = 0x454E;     // "NE"

// COFF file header, right after the PE signature.
inline constexpr std::size_t kPeSignatureSize = 4;
inline constexpr std::size_t kCoffHeaderSize = 20;
inline constexpr std::size_t kCoffSectionCount = 2;        // 16-bit
inline constexpr std::size_t kCoffOptionalHeaderSize = 16; // 16-bit

// Optional header.
inline constexpr std::uint16_t kPe32Magic = 0x10B;
inline constexpr std::uint16_t kPe32PlusMagic = 0x20B;
inline constexpr std::size_t kPe32SizeOfHeaders = 60; // same place in PE32+
inline constexpr std::size_t kPe32RvaCount = 92;      // NumberOfRvaAndSizes
inline constexpr std::size_t kPe32DataDirectories = 96;
inline constexpr std::size_t kPe32PlusRvaCount = 108;
inline constexpr std::size_t kPe32PlusDataDirectories = 112;
inline constexpr std::size_t kDataDirectorySize = 8; // RVA, size
inline constexpr std::uint32_t kResourceDirectoryIndex = 2;

// Section table entry.
inline constexpr std::size_t kSectionHeaderSize = 40;
inline constexpr std::size_t kSectionVirtualSize = 8;
inline constexpr std::size_t kSectionVirtualAddress = 12;
inline constexpr std::size_t kSectionRawSize = 16;
inline constexpr std::size_t kSectionRawPointer = 20;
// COFF allows at most this many sections; a larger count is not a module we can trust.
inline constexpr std::uint16_t kMaxSections = 96;

// Resource directory (offsets inside the resource section are relative to its start).
inline constexpr std::size_t kResDirHeaderSize = 16;
inline constexpr std::size_t kResDirNamedCount = 12; // 16-bit
inline constexpr std::size_t kResDirIdCount = 14;    // 16-bit
inline constexpr std::size_t kResDirEntrySize = 8;   // name or id, data or subdirectory
inline constexpr std::uint32_t kResNameIsString = 0x80000000;
inline constexpr std::uint32_t kResDataIsDirectory = 0x80000000;
inline constexpr std::uint32_t kResOffsetMask = 0x7FFFFFFF;
inline constexpr std::size_t kResDataEntrySize = 16; // data RVA, size, code page, reserved

// Resource types.
inline constexpr std::uint16_t kRtIcon = 3;
inline constexpr std::uint16_t kRtGroupIcon = 14;
inline constexpr std::uint16_t kRtCursor = 1;
inline constexpr std::uint16_t kRtGroupCursor = 12;
inline constexpr std::uint16_t kLangNeutral = 0;

// NE header, relative to e_lfanew.
inline constexpr std::size_t kNeHeaderSize = 0x40;
inline constexpr std::size_t kNeResourceTable = 0x24;     // 16-bit, relative to NE header
inline constexpr std::size_t kNeResidentNameTable = 0x26; // 16-bit, relative to NE header
// NE resource table: alignment shift, then type records ended by a zero type id.
inline constexpr std::size_t kNeTypeInfoSize = 8;  // type id, count, reserved
inline constexpr std::size_t kNeNameInfoSize = 12; // offset, length, flags, id, handle, usage
inline constexpr std::uint16_t kNeIntegerId = 0x8000;
inline constexpr std::uint16_t kNeRtIcon = 0x8003;
inline constexpr std::uint16_t kNeRtGroupIcon = 0x800E;
inline constexpr std::uint16_t kNeRtCursor = 0x8001;
inline constexpr std::uint16_t kNeRtGroupCursor = 0x800C;
// Shifts beyond this put every resource past any file we could read.
inline constexpr std::uint16_t kNeMaxAlignShift = 24;

// Group icon directory: 6-byte header, then 14-byte entries.
inline constexpr std::size_t kGroupHeaderSize = 6;
inline constexpr std::size_t kGroupCount = 4;
inline constexpr std::size_t kGroupEntrySize = 14;
inline constexpr std::size_t kGroupEntryWidth = 0;
inline constexpr std::size_t kGroupEntryHeight = 1;
inline constexpr std::size_t kGroupEntryColours = 2;
inline constexpr std::size_t kGroupEntryPlanes = 4;
inline constexpr std::size_t kGroupEntryBitCount = 6;
inline constexpr std::size_t kGroupEntryBytes = 8;
inline constexpr std::size_t kGroupEntryId = 12;

// Room of the list item text, terminator included.
inline constexpr std::size_t kItemTextBuffer = 256;

} // namespace carvel::module
