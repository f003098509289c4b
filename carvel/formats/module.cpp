/*
 * Opens an EXE or DLL, lists its icon groups and loads a chosen group as an IconSet. Opening
 * follows the MZ header to the new header and hands the source to the PE or NE reader by
 * signature. Listing stores each GroupKey with its list item, and that key later selects the group
 * whose directory names the icons to load. ReadModuleIconGroup loads whole images while
 * DescribeModuleGroup reads only their heads. Either one gives up the whole group when a single
 * image fails.
 */
#include "module.h"

#include "module_constants.h"
#include "module_source.h"
#include "ne_reader.h"
#include "pe_reader.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>

namespace carvel {

namespace {

using namespace module;

constexpr const char* kLoadFailedMessage = "装入文件时出错 - 请选择一个WIN32的DLL或EXE文件!";
constexpr const char* kSetAllocMessage = "内存分配出错!";
constexpr const char* kLinkFailedMessage = "转换成图标内部格式时出错!";

// Expects a code point that is not a surrogate, which DecodeUtf16 ensures. U+56FE takes the
// three-byte branch and becomes E5 9B BE.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Code points of a UTF-16 text; a lone surrogate becomes U+FFFD.
std::u32string DecodeUtf16(const std::u16string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A pair carries ten bits in each half above 0x10000: D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600. The bound on i + 1 comes first so that a high half at the end of
        // the text is not paired with anything.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            out.push_back(0x10000 + ((char32_t{c} - 0xD800) << 10) +
                          (char32_t{text[i + 1]} - 0xDC00));
            // The low half is used up; without this step it would be seen again as a lone
            // surrogate.
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            out.push_back(0xFFFD);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

ModuleOpenResult OpenFromSource(std::unique_ptr<ModuleSource> source) {
    std::array<std::uint8_t, kMzHeaderSize> mz{};
    if (!source->ReadAt(0, mz) || FieldU16<0>(mz) != kMzMagic) {
        return FailModule(ModuleError::NotAModule, "no MZ header");
    }
    // The offset comes from the file and may point anywhere; the read below fails when no four
    // bytes are there.
    const std::uint32_t newHeader = FieldU32<kMzNewHeaderOffset>(mz);
    std::array<std::uint8_t, 4> signature{};
    if (!source->ReadAt(newHeader, signature)) {
        return FailModule(ModuleError::NotAModule, "MZ program without a new header");
    }
    // PE has a four-byte signature and NE a two-byte one, so the same four bytes serve both tests.
    // The source is given away only once the format is known.
    if (FieldU32<0>(signature) == kPeSignature) {
        return OpenPeModule(std::move(source), newHeader);
    }
    if (FieldU16<0>(signature) == kNeSignature) {
        return OpenNeModule(std::move(source), newHeader);
    }
    return FailModule(ModuleError::NotAModule, "new header is neither PE nor NE");
}

// A group's entries, or nothing when the group cannot be read or has no images: an
// empty group has nothing to save, and treating it as unreadable lets the dialog say so
// instead of writing an icon file without images.
std::optional<std::vector<GroupEntry>> LoadGroupEntries(ModuleFile& module, const GroupKey& key) {
    const auto group = module.LoadGroupIcon(key);
    if (!group) {
        return std::nullopt;
    }
    auto entries = ParseGroupDirectory(*group);
    if (!entries || entries->empty()) {
        return std::nullopt;
    }
    return entries;
}

} // namespace

// Every failure to open shows the same text; only the error code and the detail tell the cases
// apart.
ModuleOpenResult::Error FailModule(ModuleError error, std::string detail) {
    return {error, kLoadFailedMessage, std::move(detail)};
}

std::string GroupItemText(const GroupKey& key) {
    if (key.IsId()) {
        return "Icon [" + std::to_string(std::get<std::uint16_t>(key.value)) + "]";
    }
    // The item buffer holds 255 characters and its terminator; a longer name is cut so
    // that the closing bracket still shows where the name ends.
    static constexpr std::size_t kFrame = 7; // "Icon [" and "]"
    // Decoded before the cut, so the limit counts code points and cannot split a surrogate pair.
    // With the 255 characters described above, 255 - 7 = 248 remain for the name.
    std::u32string name = DecodeUtf16(std::get<std::u16string>(key.value));
    if (name.size() > kItemTextBuffer - 1 - kFrame) {
        name.resize(kItemTextBuffer - 1 - kFrame);
    }
    std::string text = "Icon [";
    for (const char32_t c : name) {
        AppendUtf8(text, c);
    }
    text += "]";
    return text;
}

ModuleOpenResult OpenModule(const std::string& path) {
    auto source = OpenFileSource(path);
    if (!source) {
        return FailModule(ModuleError::OpenFailed, "cannot open " + path);
    }
    return OpenFromSource(std::move(source));
}

ModuleOpenResult OpenModuleFromBytes(Bytes file) {
    return OpenFromSource(MakeMemorySource(std::move(file)));
}

// Only the directory's own size is checked here; the icon ids and byte counts in the entries are
// passed on as the file states them.
std::optional<std::vector<GroupEntry>> ParseGroupDirectory(ByteView group) {
    const auto count = LoadU16(group, kGroupCount);
    // Divides the room instead of multiplying the count. With the usual 6-byte header and 14-byte
    // entries, a 34-byte group has room for 28 / 14 = 2 entries, so a count of 3 is refused. Bytes
    // left over after the last entry are ignored.
    if (!count || (group.size() - kGroupHeaderSize) / kGroupEntrySize < *count) {
        return std::nullopt;
    }
    std::vector<GroupEntry> entries(*count);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto r = RecordAt<kGroupEntrySize>(group, kGroupHeaderSize + i * kGroupEntrySize);
        if (!r) {
            return std::nullopt;
        }
        GroupEntry& e = entries[i];
        e.width = (*r)[kGroupEntryWidth];
        e.height = (*r)[kGroupEntryHeight];
        e.colourCount = (*r)[kGroupEntryColours];
        e.planes = FieldU16<kGroupEntryPlanes>(*r);
        e.bitCount = FieldU16<kGroupEntryBitCount>(*r);
        e.bytesInResource = FieldU32<kGroupEntryBytes>(*r);
        e.iconId = FieldU16<kGroupEntryId>(*r);
    }
    return entries;
}

bool ListGroupIconName(ModuleFile&, const GroupKey& name, IGroupIconList& list) {
    const int index = list.AddString(GroupItemText(name));
    // A list that refused the item gives no index; a negative one would address every
    // item at once.
    if (index >= 0) {
        // The index has to be used before another item is added: in a sorted list a later item may
        // be placed ahead of this one and move it.
        list.SetItemKey(index, name);
    }
    return true;
}

// False means the module has no icon groups; a listing that stops early still counts as true.
// ListGroupIconName returns true even for an item the list refused, so one refusal does not end
// the listing.
bool EnumGroupIconNames(ModuleFile& module, IGroupIconList& list) {
    const std::vector<GroupKey>& groups = module.GroupIcons();
    if (groups.empty()) {
        return false;
    }
    for (const GroupKey& key : groups) {
        if (!ListGroupIconName(module, key, list)) {
            break;
        }
    }
    return true;
}

// The module is opened before the key is looked at, so a file that cannot be opened is reported
// even when the key is null.
std::unique_ptr<IconSet> ReadModuleIconGroup(const std::string& modulePath, const GroupKey* key,
                                             IMessageSink& messages) {
    auto opened = OpenModule(modulePath);
    if (!opened) {
        messages.ShowMessage(opened.error().message, modulePath);
        return nullptr;
    }
    // The module is released when `module` goes out of scope, on every path.
    std::unique_ptr<ModuleFile> module = std::move(opened).value();
    return ReadModuleIconGroup(*module, modulePath, key, messages);
}

std::unique_ptr<IconSet> ReadModuleIconGroup(ModuleFile& module, const std::string& modulePath,
                                             const GroupKey* key, IMessageSink& messages) {
    // No key, an unreadable group and an empty group all return null without a message; the caller
    // has to tell the user.
    if (key == nullptr) {
        return nullptr;
    }
    const auto entries = LoadGroupEntries(module, *key);
    if (!entries) {
        return nullptr;
    }
    std::unique_ptr<IconSet> set;
    try {
        set = std::make_unique<IconSet>();
        set->images.reserve(entries->size());
    } catch (const std::bad_alloc&) {
        messages.ShowMessage(kSetAllocMessage, modulePath);
        return nullptr;
    }
    // Exactly one of the two paths is filled, the reverse of ReadIco, which sets the icon file
    // path and clears this one.
    set->modulePath = modulePath;
    set->iconFilePath.clear();
    for (const GroupEntry& entry : *entries) {
        // The group's key goes along with the icon id. An icon that cannot be loaded ends the read
        // silently, while one that loads but is malformed gets a message.
        auto bytes = module.LoadIcon(entry.iconId, *key);
        if (!bytes) {
            return nullptr;
        }
        IconImage image;
        image.block = std::move(*bytes); // the resource's real size, not the entry's claim
        if (!LinkIconImage(image)) {
            messages.ShowMessage(kLinkFailedMessage, modulePath);
            return nullptr;
        }
        set->images.push_back(std::move(image));
    }
    return set;
}

// Follows the same steps as ReadModuleIconGroup, with the same messages at the same kinds of
// failure; a change to one should be matched in the other.
std::optional<std::vector<IconImageShape>> DescribeModuleGroup(ModuleFile& module,
                                                               const std::string& modulePath,
                                                               const GroupKey& key,
                                                               IMessageSink& messages) {
    const auto entries = LoadGroupEntries(module, key);
    if (!entries) {
        return std::nullopt;
    }
    std::vector<IconImageShape> shapes;
    try {
        shapes.reserve(entries->size());
    } catch (const std::bad_alloc&) {
        messages.ShowMessage(kSetAllocMessage, modulePath);
        return std::nullopt;
    }
    for (const GroupEntry& entry : *entries) {
        // Yields the first bytes together with the size of the whole resource. That size is 64
        // bits wide and is capped below, so that on a 32-bit build a huge value does not wrap to a
        // small one.
        const auto head = module.LoadIconHead(entry.iconId, key, kIconImageHeadSize);
        if (!head) {
            return std::nullopt;
        }
        // Measured against the resource's real size, as the set's block would be.
        const auto shape =
            MeasureIconImage(head->head, static_cast<std::size_t>(std::min<std::uint64_t>(
                                             head->size, std::numeric_limits<std::size_t>::max())));
        if (!shape) {
            messages.ShowMessage(kLinkFailedMessage, modulePath);
            return std::nullopt;
        }
        shapes.push_back(*shape);
    }
    return shapes;
}

} // namespace carvel
