// Icons in Windows program modules, read as data only: the file's bytes are read,
// never loaded or run. PE32 and PE32+ modules; 16-bit NE modules are read too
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

protected:
    explicit ModuleFile(std::unique_ptr<ByteSource> source);
    ByteSource& Source() { return *source_; }

private:
    friend struct ModuleFileAccess; // the module code's own reads (module_internal.h)
    // Drops what lookups keep from one call to the next: the reads they came of may
    // have seen bytes the file no longer holds (see ByteSource::InPlaceReads).
    virtual void ForgetLookups() {}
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

// The list the enumeration fills: a sorted list box. AddString returns where the text
// landed; SetItemKey stores the key as that item's value.
class IGroupIconList {
public:
    virtual ~IGroupIconList() = default;
    virtual int AddString(const std::string& text) = 0;
    virtual void SetItemKey(int index, const GroupKey& key) = 0;
};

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

// One group before any pixel is read: its directory entries and where each image lies.
// Everything that comes of a group comes of its plan: what a listing prints of it
// (DescribePlannedGroup) and the set that is saved (ReadPlannedGroup) read the same
// images, so the one cannot say what the other does not hold.
struct GroupPlan {
    std::vector<GroupEntry> entries;
    std::vector<StoredRange> images; // one per entry, in group order
    std::uint64_t bytes = 0;         // the images' sizes together
    std::uint64_t cost = 0;          // what it spends of a ModuleBudget
    // The smallest image offset: reading groups in this order reads the file forward.
    std::uint64_t firstOffset = 0;
};

// Finds a group and its images and checks them against the bounds (also against
// `budget`, which it spends, when given). Nothing, with the message the user gets,
// when the group gives no set for a reason found before reading pixels. Messages have
// the module path as caption.
std::optional<GroupPlan> PlanModuleGroup(ModuleFile& module, const std::string& modulePath,
                                         const GroupKey& key, IMessageSink& messages,
                                         ModuleBudget* budget = nullptr);

// The set of a planned group: every image in group order, each block the icon
// resource's real bytes (read in file order). Null, with the message, when an image
// cannot be read or linked.
std::unique_ptr<IconSet> ReadPlannedGroup(ModuleFile& module, const GroupPlan& plan,
                                          const std::string& modulePath, IMessageSink& messages);

// What ReadPlannedGroup would build of the same plan, image by image in group order,
// measured from the first bytes of each image: nothing exactly when it gives no set,
// with the same messages. Listing a large module this way reads a few dozen bytes per
// image instead of every pixel.
std::optional<std::vector<IconImageShape>> DescribePlannedGroup(ModuleFile& module,
                                                                const GroupPlan& plan,
                                                                const std::string& modulePath,
                                                                IMessageSink& messages);

// The resources of a planned group as they are stored, in group order (the cursors of
// a module opened for them); nothing when one cannot be read.
std::optional<std::vector<Bytes>> ReadPlannedResources(ModuleFile& module, const GroupPlan& plan);

// A group's set in one call: PlanModuleGroup, then ReadPlannedGroup. Null for a null key.
inline std::unique_ptr<IconSet> ReadModuleIconGroup(ModuleFile& module,
                                                    const std::string& modulePath,
                                                    const GroupKey* key, IMessageSink& messages,
                                                    ModuleBudget* budget = nullptr) {
    if (key == nullptr) {
        return nullptr;
    }
    const auto plan = PlanModuleGroup(module, modulePath, *key, messages, budget);
    return plan ? ReadPlannedGroup(module, *plan, modulePath, messages) : nullptr;
}
// The same after loading the module from `modulePath`, which is released before
// returning (the dialog's save and copy read the file anew).
std::unique_ptr<IconSet> ReadModuleIconGroup(const std::string& modulePath, const GroupKey* key,
                                             IMessageSink& messages);
// A group's shapes in one call: PlanModuleGroup, then DescribePlannedGroup.
inline std::optional<std::vector<IconImageShape>>
DescribeModuleGroup(ModuleFile& module, const std::string& modulePath, const GroupKey& key,
                    IMessageSink& messages, ModuleBudget* budget = nullptr) {
    const auto plan = PlanModuleGroup(module, modulePath, key, messages, budget);
    return plan ? DescribePlannedGroup(module, *plan, modulePath, messages) : std::nullopt;
}

// Describes every group of GroupIcons() in that order under one budget, as
// DescribeModuleGroup one group after the other would: the same shapes, the same
// messages in the same order. `each` gets each group's index and its shapes (null
// where DescribeModuleGroup gives none); the shapes are valid only during the call.
void DescribeModuleGroups(
    ModuleFile& module, const std::string& modulePath, IMessageSink& messages, ModuleBudget& budget,
    const std::function<void(std::size_t, const std::vector<IconImageShape>*)>& each);

// The preview: the group's best-fit image (ChooseBestImage over the group directory),
// rendered and stretched to the standard icon size. No messages.
std::optional<RgbaImage> LoadModulePreviewIcon(ModuleFile& module, const GroupKey& key,
                                               IPngDecoder* png);

} // namespace carvel
