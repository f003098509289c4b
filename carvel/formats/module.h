// Icons in Windows program modules, read as data only: the file's bytes are read,
// nothing is mapped or run. PE32 and PE32+ modules; 16-bit NE modules are read too
// (the command line uses them), and the dialog refuses them itself.
#pragma once

#include "icon_set.h"
#include "little_endian.h"
#include "platform.h"
#include "result.h"

#include <cstdint>
#include <memory>
#include <optional>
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

class ModuleFile {
public:
    virtual ~ModuleFile() = default;
    virtual ModuleKind Kind() const = 0;
    // The group icons (type 14) in the order the resource directory holds them.
    virtual const std::vector<GroupKey>& GroupIcons() const = 0;
    // The bytes of a group directory resource, first language of that name.
    virtual std::optional<Bytes> LoadGroupIcon(const GroupKey& key) = 0;
    // The bytes of the icon resource (type 3) with this id: the group's own language
    // first, then neutral, then any.
    virtual std::optional<Bytes> LoadIcon(std::uint16_t id, const GroupKey& group) = 0;
    // The same resource as LoadIcon, found by the same rules and there exactly when
    // LoadIcon would give it, but only its first `maxBytes` bytes are read.
    virtual std::optional<ResourceHead> LoadIconHead(std::uint16_t id, const GroupKey& group,
                                                     std::size_t maxBytes) = 0;
};

using ModuleOpenResult = Result<std::unique_ptr<ModuleFile>, ModuleError>;

// A failed open: every kind of failure has the one message a module that cannot be
// loaded gets, "装入文件时出错 - 请选择一个WIN32的DLL或EXE文件!".
ModuleOpenResult::Error FailModule(ModuleError error, std::string detail);

// Opens a module for reading its resources; touches only headers and the resources
// asked for, so peak memory does not grow with the module's size. The module is
// never null in a result that is ok().
ModuleOpenResult OpenModule(const std::string& path);
// The same over bytes in memory (tests and the fuzz target).
ModuleOpenResult OpenModuleFromBytes(Bytes file);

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

// Builds the set of one group: every image in group order, each block the icon
// resource's real bytes. Loads the module from `modulePath` itself and releases it
// before returning. Messages have the module path as caption.
std::unique_ptr<IconSet> ReadModuleIconGroup(const std::string& modulePath, const GroupKey* key,
                                             IMessageSink& messages);
// The same over a module that is already open (the command line extracts every group
// of one module without reopening it); `modulePath` is the set's module path and the
// messages' caption.
std::unique_ptr<IconSet> ReadModuleIconGroup(ModuleFile& module, const std::string& modulePath,
                                             const GroupKey* key, IMessageSink& messages);

// What ReadModuleIconGroup over the same module would build, image by image in group
// order, measured from the first bytes of each icon resource: nothing exactly when it
// gives no set, with the same messages. Listing a large module this way reads a few
// dozen bytes per image instead of every pixel.
std::optional<std::vector<IconImageShape>> DescribeModuleGroup(ModuleFile& module,
                                                               const std::string& modulePath,
                                                               const GroupKey& key,
                                                               IMessageSink& messages);

// The preview: the group's best-fit image (ChooseBestImage over the group directory),
// rendered and stretched to the standard icon size. No messages.
std::optional<RgbaImage> LoadModulePreviewIcon(ModuleFile& module, const GroupKey& key,
                                               IPngDecoder* png);

} // namespace carvel
