// The module code's own machinery, shared by the module readers, the group planner and
// their tests: reads of stored ranges into the caller's buffers, plans into reused
// buffers, the directory parser. The icon sources and the command line use module.h.
#pragma once

#include "carvel/modules/module.h"
#include "carvel/io/byte_source.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace carvel {

// A module's byte source, which only the module code reads directly.
struct ModuleFileAccess {
    static ByteSource& Source(ModuleFile& module) { return *module.source_; }
    static void ForgetLookups(ModuleFile& module) { module.ForgetLookups(); }
};

// The first bytes of a resource and how long the whole resource is: enough to measure
// an image without reading its pixels.
struct ResourceHead {
    Bytes head;
    std::uint64_t size = 0;
};

// The bytes of a stored range (LocateGroupIcon, LocateIcon); nothing when they cannot
// be read.
std::optional<Bytes> ReadStored(ModuleFile& module, const StoredRange& range);
// The first min(range.size, maxBytes) bytes of a range.
std::optional<ResourceHead> ReadStoredHead(ModuleFile& module, const StoredRange& range,
                                           std::size_t maxBytes);
// The same head into the caller's buffer: the first min(range.size, out.size()) bytes,
// how many is returned; nothing when they cannot be read.
std::optional<std::size_t> ReadStoredHeadInto(ModuleFile& module, const StoredRange& range,
                                              std::span<std::uint8_t> out);
// out.size() bytes from the start of `range` (at most range.size) into the caller's
// buffer; false when they cannot be read.
bool ReadStoredInto(ModuleFile& module, const StoredRange& range, std::span<std::uint8_t> out);
// Fills each buffer with the bytes of its range (buffers sized as the ranges); ranges
// that follow one another in the file are read together. False when any read fails.
bool ReadStoredRanges(ModuleFile& module, std::span<const StoredRange> ranges,
                      std::span<Bytes> buffers);
// The resource LoadIcon gives, found by the same rules and there exactly when LoadIcon
// would give it, but only its first `maxBytes` bytes are read.
std::optional<ResourceHead> LoadIconHead(ModuleFile& module, std::uint16_t id,
                                         const GroupKey& group, std::size_t maxBytes);

// Opens a module over any source (tests that watch what the readers read).
ModuleOpenResult OpenModuleFromSource(std::unique_ptr<ByteSource> source);

// The entries of a group directory; nothing when the bytes are shorter than the header
// or than the entries the header announces.
std::optional<std::vector<GroupEntry>> ParseGroupDirectory(ByteView group);
// The same into the caller's vector (its storage reused); false where the above gives
// nothing, `entries` then unspecified.
bool ParseGroupDirectoryInto(ByteView group, std::vector<GroupEntry>& entries);

// What a listing keeps from one group to the next, so that planning and describing
// thousands of groups reuses the same few buffers instead of allocating for each.
struct GroupScratch {
    GroupPlan plan;
    Bytes directory; // a group directory too long for the stack
    std::vector<IconImageShape> shapes;
    // Where the group directories and the image heads were last read in place.
    ByteSource::InPlaceCursor directories;
    ByteSource::InPlaceCursor heads;
};

// PlanModuleGroup into scratch.plan (its buffers reused): true exactly when
// PlanModuleGroup gives a plan, with the same messages; the plan is unspecified
// otherwise. PlanModuleGroup is this over a scratch of its own.
bool PlanModuleGroupInto(ModuleFile& module, const std::string& modulePath, const GroupKey& key,
                         IMessageSink& messages, ModuleBudget* budget, GroupScratch& scratch);
// DescribePlannedGroup of scratch.plan into scratch.shapes: true exactly when that
// gives shapes, with the same messages.
bool DescribePlannedInto(ModuleFile& module, const std::string& modulePath, IMessageSink& messages,
                         GroupScratch& scratch);

// The dialog's enumeration: one item for one group (returns true, continue), and that
// over every group (false when the module has none).
bool ListGroupIconName(ModuleFile& module, const GroupKey& name, IGroupIconList& list);
bool EnumGroupIconNames(ModuleFile& module, IGroupIconList& list);

} // namespace carvel
