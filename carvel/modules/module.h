// Icons in Windows program modules, read as data only: the file's bytes are read,
// nothing is mapped or run. PE32 and PE32+ modules; 16-bit NE modules are read too
// (the command line uses them), and the dialog refuses them itself.
#pragma once

#include "carvel/images/icon_set.h"
#include "carvel/images/platform.h"
#include "carvel/io/little_endian.h"
#include "carvel/io/result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace carvel {

// One group icon of a module: a numeric resource id or a copied resource name.
// A key is a value: a list item that holds one keeps it valid for as long as it lives.
struct GroupKey {
    std::variant<std::uint16_t, std::u16string> value;

    bool IsId() const { return std::holds_alternative<std::uint16_t>(value); }
    friend bool operator==(const GroupKey&, const GroupKey&) = default;
};

// "Icon [2]" or "Icon [MAINICON]" (the name as UTF-8), cut to the 256-character
// item buffer.
std::string GroupItemText(const GroupKey& key);

enum class ModuleKind { Pe32, Pe32Plus, Ne };

enum class ModuleError {
    OpenFailed,
    NotAModule, // no MZ header, or neither PE nor NE behind it
    Malformed,  // headers or resource directory that cannot be read safely
};

// The first bytes of a resource and how long the whole resource is: enough to measure
// an image without reading its pixels.
struct ResourceHead {
    Bytes head;
    std::uint64_t size = 0;
};

// Where a resource's bytes lie in the module file; always wholly inside it, never empty.
struct StoredRange {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    friend bool operator==(const StoredRange&, const StoredRange&) = default;
};

class ByteSource;

class ModuleFile {
public:
    virtual ~ModuleFile();
    ModuleFile(const ModuleFile&) = delete;
    ModuleFile& operator=(const ModuleFile&) = delete;

    virtual ModuleKind Kind() const = 0;
    // The group icons (type 14) in the order the resource directory holds them.
    virtual const std::vector<GroupKey>& GroupIcons() const = 0;
    // Where the group directory resource of this name lies, first language of that name.
    virtual std::optional<StoredRange> LocateGroupIcon(const GroupKey& key) = 0;
    // Where the icon resource (type 3) with this id lies: the group's own language
    // first, then neutral, then any.
    virtual std::optional<StoredRange> LocateIcon(std::uint16_t id, const GroupKey& group) = 0;

    // Bytes the module file holds: what every cost of reading it is measured against.
    std::uint64_t FileSize() const;
    // The bytes of a group directory resource (LocateGroupIcon).
    std::optional<Bytes> LoadGroupIcon(const GroupKey& key);
    // The bytes of an icon resource (LocateIcon).
    std::optional<Bytes> LoadIcon(std::uint16_t id, const GroupKey& group);
    // The same resource as LoadIcon, found by the same rules and there exactly when
    // LoadIcon would give it, but only its first `maxBytes` bytes are read.
    std::optional<ResourceHead> LoadIconHead(std::uint16_t id, const GroupKey& group,
                                             std::size_t maxBytes);
    std::optional<Bytes> ReadStored(const StoredRange& range);
    std::optional<ResourceHead> ReadStoredHead(const StoredRange& range, std::size_t maxBytes);
    // The same head into the caller's buffer: the first min(range.size, out.size()) bytes,
    // how many is returned; nothing when they cannot be read.
    std::optional<std::size_t> ReadStoredHeadInto(const StoredRange& range,
                                                  std::span<std::uint8_t> out);
    // out.size() bytes from the start of `range` (at most range.size) into the caller's
    // buffer; false when they cannot be read.
    bool ReadStoredInto(const StoredRange& range, std::span<std::uint8_t> out);
    // A hint that the head of `range` will be read soon (see ByteSource::Prefetch).
    void PrefetchStored(const StoredRange& range);
    // Fills each buffer with the bytes of its range (buffers sized as the ranges);
    // ranges that follow one another in the file are read together. False when any
    // read fails.
    bool ReadStoredRanges(std::span<const StoredRange> ranges, std::span<Bytes> buffers);

protected:
    explicit ModuleFile(std::unique_ptr<ByteSource> source);
    ByteSource& Source() { return *source_; }

private:
    std::unique_ptr<ByteSource> source_;
};

using ModuleOpenResult = Result<std::unique_ptr<ModuleFile>, ModuleError>;

// The pair of resource types a module is read for: group icons (type 14) and their icons
// (type 3), or group cursors (type 12) and their cursors (type 1), which are laid out the
// same way. Opened for cursors, GroupIcons(), LocateGroupIcon() and LocateIcon() and
// everything built on them speak of the cursor groups and cursors instead.
enum class ModuleResources { Icons, Cursors };

// A failed open: every kind of failure has the one message a module that cannot be
// loaded gets, "装入文件时出错 - 请选择一个WIN32的DLL或EXE文件!".
ModuleOpenResult::Error FailModule(ModuleError error, std::string detail);

// Opens a module for reading its resources; touches only headers and the resources
// asked for, so peak memory does not grow with the module's size. The module is
// never null in a result that is ok().
ModuleOpenResult OpenModule(const std::string& path,
                            ModuleResources resources = ModuleResources::Icons);
// The same over bytes in memory (tests and the fuzz target).
ModuleOpenResult OpenModuleFromBytes(Bytes file,
                                     ModuleResources resources = ModuleResources::Icons);
// The same over any source (tests that watch what the readers read).
ModuleOpenResult OpenModuleFromSource(std::unique_ptr<ByteSource> source);

// One entry of a group icon directory (a type 14 resource).
struct GroupEntry {
    std::uint8_t width = 0; // 0 stands for 256
    std::uint8_t height = 0;
    std::uint8_t colourCount = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t bytesInResource = 0; // what the group claims; the icon's real size wins
    std::uint16_t iconId = 0;
};

// The entries of a group directory; nothing when the bytes are shorter than the header
// or than the entries the header announces.
std::optional<std::vector<GroupEntry>> ParseGroupDirectory(ByteView group);
// The same into the caller's vector (its storage reused); false where the above gives
// nothing, `entries` then unspecified.
bool ParseGroupDirectoryInto(ByteView group, std::vector<GroupEntry>& entries);

// The list the enumeration fills: a sorted list box. AddString returns where the text
// landed; SetItemKey stores the key as that item's value.
class IGroupIconList {
public:
    virtual ~IGroupIconList() = default;
    virtual int AddString(const std::string& text) = 0;
    virtual void SetItemKey(int index, const GroupKey& key) = 0;
};

// The enumeration callback: adds one item for one group. Returns true (continue).
bool ListGroupIconName(ModuleFile& module, const GroupKey& name, IGroupIconList& list);
// Runs ListGroupIconName over every group; false when the module has none.
bool EnumGroupIconNames(ModuleFile& module, IGroupIconList& list);

// What reading the icons of one module may cost. No group has more images than any
// real icon has, and the image blocks that the groups of a module name cannot together
// come to more than a generous multiple of the bytes the file holds: a real module
// stores each image once, and a group that names one image many times over, or many
// groups that share one directory, would otherwise turn a small file into gigabytes of
// memory and output. A group beyond either bound is refused as a set that cannot be
// allocated ("内存分配出错!").
inline constexpr std::size_t kMaxGroupImages = 1024;
inline constexpr const char* kMsgSetAllocFailed = "内存分配出错!";
// Each image counts at least this much, so that the bound also holds the number of
// images (and the text a listing prints for them) to the file's size.
inline constexpr std::uint64_t kMinImageCost = 40;

// What is left of one listing's or extraction's bound; every group read or described
// with it spends its images' bytes.
class ModuleBudget {
public:
    explicit ModuleBudget(const ModuleFile& module) : left_(BlockBudget(module.FileSize())) {}
    // Spends `bytes` if that many are left; false (nothing spent) otherwise.
    bool Spend(std::uint64_t bytes);
    std::uint64_t Left() const { return left_; }

private:
    std::uint64_t left_;
};

// One group before any pixel is read: its directory entries and where each image lies.
struct GroupPlan {
    std::vector<GroupEntry> entries;
    std::vector<StoredRange> images; // one per entry, in group order
    std::uint64_t bytes = 0;         // the images' sizes together
    std::uint64_t cost = 0;          // what it spends of a ModuleBudget
    // The smallest image offset: reading groups in this order reads the file forward.
    std::uint64_t firstOffset = 0;
};

// Finds a group and its images and checks them against the bounds (also against
// `budget`, which it spends, when given). Nothing when ReadModuleIconGroup would give
// no set for a reason found before reading pixels, with the same message.
std::optional<GroupPlan> PlanModuleGroup(ModuleFile& module, const std::string& modulePath,
                                         const GroupKey& key, IMessageSink& messages,
                                         ModuleBudget* budget = nullptr);

// What a listing keeps from one group to the next, so that describing thousands of
// groups reuses the same few buffers instead of allocating for each.
struct GroupScratch {
    GroupPlan plan;
    Bytes directory;                // a group directory too long for the stack
    std::vector<std::size_t> order; // image indices in file order
    std::vector<std::uint8_t> measured;
};

// PlanModuleGroup into scratch.plan (its buffers reused): true exactly when
// PlanModuleGroup gives a plan, with the same messages; the plan is unspecified
// otherwise.
bool PlanModuleGroupInto(ModuleFile& module, const std::string& modulePath, const GroupKey& key,
                         IMessageSink& messages, ModuleBudget* budget, GroupScratch& scratch);

// Builds the set of one group: every image in group order, each block the icon
// resource's real bytes. Loads the module from `modulePath` itself and releases it
// before returning. Messages have the module path as caption.
std::unique_ptr<IconSet> ReadModuleIconGroup(const std::string& modulePath, const GroupKey* key,
                                             IMessageSink& messages);
// The same over a module that is already open (the command line extracts every group
// of one module without reopening it); `modulePath` is the set's module path and the
// messages' caption. With a budget, the group's images are spent from it.
std::unique_ptr<IconSet> ReadModuleIconGroup(ModuleFile& module, const std::string& modulePath,
                                             const GroupKey* key, IMessageSink& messages,
                                             ModuleBudget* budget = nullptr);
// The set of a planned group; the images are read in file order.
std::unique_ptr<IconSet> ReadPlannedGroup(ModuleFile& module, const GroupPlan& plan,
                                          const std::string& modulePath, IMessageSink& messages);

// What ReadModuleIconGroup over the same module would build, image by image in group
// order, measured from the first bytes of each icon resource: nothing exactly when it
// gives no set, with the same messages (given the same budget). Listing a large module
// this way reads a few dozen bytes per image instead of every pixel.
std::optional<std::vector<IconImageShape>>
DescribeModuleGroup(ModuleFile& module, const std::string& modulePath, const GroupKey& key,
                    IMessageSink& messages, ModuleBudget* budget = nullptr);
std::optional<std::vector<IconImageShape>> DescribePlannedGroup(ModuleFile& module,
                                                                const GroupPlan& plan,
                                                                const std::string& modulePath,
                                                                IMessageSink& messages);
// Describes every group of GroupIcons() in that order under one budget, as
// DescribeModuleGroup one group after the other would: the same shapes, the same
// messages in the same order. `each` gets each group's index and its shapes (null
// where DescribeModuleGroup gives none). The next group is found while the current one
// is measured, so that the reads of the one wait on memory alongside the work of the
// other.
void DescribeModuleGroups(
    ModuleFile& module, const std::string& modulePath, IMessageSink& messages, ModuleBudget& budget,
    const std::function<void(std::size_t, const std::vector<IconImageShape>*)>& each);

// The preview: the group's best-fit image (ChooseBestImage over the group directory),
// rendered and stretched to the standard icon size. No messages.
std::optional<RgbaImage> LoadModulePreviewIcon(ModuleFile& module, const GroupKey& key,
                                               IPngDecoder* png);

} // namespace carvel
