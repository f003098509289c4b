#include "carvel/modules/module.h"

#include "carvel/io/byte_source.h"
#include "carvel/modules/module_constants.h"
#include "carvel/modules/module_internal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace carvel {

namespace {

using namespace module;

constexpr const char* kLoadFailedMessage = "装入文件时出错 - 请选择一个WIN32的DLL或EXE文件!";
constexpr const char* kSetAllocMessage = kMsgSetAllocFailed;
constexpr const char* kLinkFailedMessage = "转换成图标内部格式时出错!";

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

// Hands each code point of a UTF-16 text to `take` until it returns false; a lone
// surrogate becomes U+FFFD.
template <typename F> void ForEachCodePoint(const std::u16string& text, F&& take) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        char32_t point = c;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            point = 0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            point = 0xFFFD;
        }
        if (!take(point)) {
            return;
        }
    }
}

// A group's entries, or nothing when the group cannot be read or has no images: an
// empty group has nothing to save, and treating it as unreadable lets the dialog say so
// instead of writing an icon file without images. A directory that announces more
// entries than any icon has is not read beyond its count.
enum class LoadedEntries { Read, Unreadable, TooMany };

// A group directory of up to this many entries (nearly all of them) is read in one go
// into a buffer on the stack, its header with it.
constexpr std::size_t kFewGroupEntries = 16;

LoadedEntries LoadGroupEntries(ModuleFile& module, const GroupKey& key, GroupScratch& scratch) {
    const auto where = module.LocateGroupIcon(key);
    if (!where) {
        return LoadedEntries::Unreadable;
    }
    std::array<std::uint8_t, kGroupHeaderSize + kFewGroupEntries * kGroupEntrySize> first;
    const auto firstSize =
        static_cast<std::size_t>(std::min<std::uint64_t>(where->size, first.size()));
    // A located range lies wholly inside the file: where the source shows it in place,
    // the whole directory is there to be read.
    ByteSource& source = ModuleFileAccess::Source(module);
    const std::uint8_t* inPlace = source.View(scratch.directories, where->offset, firstSize);
    if (inPlace == nullptr && !ReadStoredInto(module, *where, std::span(first).first(firstSize))) {
        return LoadedEntries::Unreadable;
    }
    const std::uint8_t* head = inPlace != nullptr ? inPlace : first.data();
    const auto count = LoadU16(ByteView(head, firstSize), kGroupCount);
    if (!count) {
        return LoadedEntries::Unreadable;
    }
    if (*count > kMaxGroupImages) {
        return LoadedEntries::TooMany;
    }
    const std::uint64_t needed = kGroupHeaderSize + std::uint64_t{*count} * kGroupEntrySize;
    if (needed > where->size) {
        return LoadedEntries::Unreadable; // the entries run past the resource
    }
    ByteView group(head, static_cast<std::size_t>(needed));
    if (needed > firstSize && inPlace != nullptr) {
        inPlace = source.View(scratch.directories, where->offset, static_cast<std::size_t>(needed));
        if (inPlace != nullptr) {
            group = ByteView(inPlace, static_cast<std::size_t>(needed));
        }
    }
    if (needed > firstSize && inPlace == nullptr) {
        try {
            scratch.directory.resize(static_cast<std::size_t>(needed));
        } catch (const std::bad_alloc&) {
            return LoadedEntries::Unreadable;
        }
        const std::span<std::uint8_t> all(scratch.directory.data(),
                                          static_cast<std::size_t>(needed));
        if (!ReadStoredInto(module, *where, all)) {
            return LoadedEntries::Unreadable;
        }
        group = all;
    }
    try {
        if (!ParseGroupDirectoryInto(group, scratch.plan.entries) || scratch.plan.entries.empty()) {
            return LoadedEntries::Unreadable;
        }
    } catch (const std::bad_alloc&) {
        return LoadedEntries::Unreadable;
    }
    return LoadedEntries::Read;
}

std::size_t ClampToSize(std::uint64_t v) {
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(v, std::numeric_limits<std::size_t>::max()));
}

// Image indices of a plan in the order their bytes lie in the file. A linker stores a
// group's images in the order the group names them, so the sort is mostly not needed.
std::vector<std::size_t> FileOrder(const GroupPlan& plan) {
    std::vector<std::size_t> order(plan.images.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    const auto before = [&](std::size_t a, std::size_t b) {
        return plan.images[a].offset < plan.images[b].offset;
    };
    if (!std::is_sorted(order.begin(), order.end(), before)) {
        std::stable_sort(order.begin(), order.end(), before);
    }
    return order;
}

// The shapes of a plan's images into `shapes`. Every head is read before any verdict:
// an image that cannot be read gives nothing and no message, whatever the others hold,
// as the read of the set's blocks does; then an image that does not measure up is the
// one whose link would fail, with its message.
bool DescribeInto(ModuleFile& module, const GroupPlan& plan, const std::string& modulePath,
                  IMessageSink& messages, std::vector<IconImageShape>& shapes,
                  ByteSource::InPlaceCursor& heads) {
    const std::size_t count = plan.images.size();
    try {
        shapes.resize(count);
    } catch (const std::bad_alloc&) {
        messages.ShowMessage(kSetAllocMessage, modulePath);
        return false;
    }
    ByteSource& source = ModuleFileAccess::Source(module);
    bool linked = true;
    for (std::size_t i = 0; i < count; ++i) {
        const StoredRange& image = plan.images[i];
        if (i > 0 && plan.images[i - 1] == image) {
            shapes[i] = shapes[i - 1]; // one image named twice in a row is measured once
            continue;
        }
        const auto size =
            static_cast<std::size_t>(std::min<std::uint64_t>(image.size, kIconImageHeadSize));
        ByteView head;
        std::array<std::uint8_t, kIconImageHeadSize> headBytes;
        if (const std::uint8_t* in = source.ViewHead(heads, image.offset, size, image.size)) {
            head = ByteView(in, size);
        } else if (const auto got = ReadStoredHeadInto(module, image, headBytes)) {
            head = ByteView(headBytes.data(), *got);
        } else {
            return false;
        }
        // Measured against the resource's real size, as the set's block would be.
        const auto shape = MeasureIconImage(head, ClampToSize(image.size));
        if (shape) {
            shapes[i] = *shape;
        } else {
            linked = false;
        }
    }
    if (!linked) {
        messages.ShowMessage(kLinkFailedMessage, modulePath);
        return false;
    }
    return true;
}

} // namespace

ModuleOpenResult::Error FailModule(ModuleError error, std::string detail) {
    return {error, kLoadFailedMessage, std::move(detail)};
}

std::string GroupItemText(const GroupKey& key) {
    if (key.IsId()) {
        // "Icon [" and at most five digits and "]": within the string's own buffer.
        std::array<char, 12> text;
        std::memcpy(text.data(), "Icon [", 6);
        char* at =
            std::to_chars(text.data() + 6, text.data() + 11, std::get<std::uint16_t>(key.value))
                .ptr;
        *at++ = ']';
        return std::string(text.data(), static_cast<std::size_t>(at - text.data()));
    }
    // The item buffer holds 255 characters and its terminator; a longer name is cut so
    // that the closing bracket still shows where the name ends.
    static constexpr std::size_t kFrame = 7; // "Icon [" and "]"
    const std::u16string& name = std::get<std::u16string>(key.value);
    constexpr std::size_t kRoom = kItemTextBuffer - 1 - kFrame; // characters of the name
    // The usual name is plain ASCII, which is its own UTF-8: one character a byte, cut
    // where the buffer ends. It is put together on the stack in the one pass that
    // checks it, and made a string in one go.
    const std::size_t shown = std::min(name.size(), kRoom);
    std::array<char, kFrame + kRoom> plain;
    std::memcpy(plain.data(), "Icon [", kFrame - 1);
    char16_t seen = 0;
    for (std::size_t i = 0; i < shown; ++i) {
        seen |= name[i];
        plain[kFrame - 1 + i] = static_cast<char>(name[i]);
    }
    if (seen < 0x80) {
        plain[kFrame - 1 + shown] = ']';
        return std::string(plain.data(), kFrame + shown);
    }
    std::string text;
    text.reserve(kFrame + std::min(name.size(), kItemTextBuffer) * 3);
    text += "Icon [";
    std::size_t characters = 0;
    ForEachCodePoint(name, [&](char32_t c) {
        if (characters == kRoom) {
            return false;
        }
        ++characters;
        AppendUtf8(text, c);
        return true;
    });
    text += "]";
    return text;
}

std::optional<std::vector<GroupEntry>> ParseGroupDirectory(ByteView group) {
    std::vector<GroupEntry> entries;
    if (!ParseGroupDirectoryInto(group, entries)) {
        return std::nullopt;
    }
    return entries;
}

bool ParseGroupDirectoryInto(ByteView group, std::vector<GroupEntry>& entries) {
    const auto count = LoadU16(group, kGroupCount);
    if (!count || (group.size() - kGroupHeaderSize) / kGroupEntrySize < *count) {
        return false;
    }
    entries.resize(*count);
    // Every entry lies inside `group`, checked above once for all of them.
    const std::uint8_t* at = group.data() + kGroupHeaderSize;
    for (GroupEntry& e : entries) {
        const std::span<const std::uint8_t, kGroupEntrySize> r(at, kGroupEntrySize);
        e.width = r[kGroupEntryWidth];
        e.height = r[kGroupEntryHeight];
        e.colourCount = r[kGroupEntryColours];
        e.planes = FieldU16<kGroupEntryPlanes>(r);
        e.bitCount = FieldU16<kGroupEntryBitCount>(r);
        e.bytesInResource = FieldU32<kGroupEntryBytes>(r);
        e.iconId = FieldU16<kGroupEntryId>(r);
        at += kGroupEntrySize;
    }
    return true;
}

bool ListGroupIconName(ModuleFile&, const GroupKey& name, IGroupIconList& list) {
    const int index = list.AddString(GroupItemText(name));
    // A list that refused the item gives no index; a negative one would address every
    // item at once.
    if (index >= 0) {
        list.SetItemKey(index, name);
    }
    return true;
}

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

ModuleFile::ModuleFile(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

ModuleFile::~ModuleFile() = default;

std::uint64_t ModuleFile::FileSize() const {
    return source_->Size();
}

std::optional<Bytes> ModuleFile::LoadGroupIcon(const GroupKey& key) {
    const auto where = LocateGroupIcon(key);
    return where ? ReadStored(*this, *where) : std::nullopt;
}

std::optional<Bytes> ModuleFile::LoadIcon(std::uint16_t id, const GroupKey& group) {
    const auto where = LocateIcon(id, group);
    return where ? ReadStored(*this, *where) : std::nullopt;
}

std::optional<ResourceHead> LoadIconHead(ModuleFile& module, std::uint16_t id,
                                         const GroupKey& group, std::size_t maxBytes) {
    const auto where = module.LocateIcon(id, group);
    return where ? ReadStoredHead(module, *where, maxBytes) : std::nullopt;
}

std::optional<Bytes> ReadStored(ModuleFile& module, const StoredRange& range) {
    return ModuleFileAccess::Source(module).Read(range.offset, range.size);
}

std::optional<ResourceHead> ReadStoredHead(ModuleFile& module, const StoredRange& range,
                                           std::size_t maxBytes) {
    auto head = ModuleFileAccess::Source(module).ReadHead(
        range.offset, std::min<std::uint64_t>(range.size, maxBytes), range.size);
    if (!head) {
        return std::nullopt;
    }
    return ResourceHead{std::move(*head), range.size};
}

std::optional<std::size_t> ReadStoredHeadInto(ModuleFile& module, const StoredRange& range,
                                              std::span<std::uint8_t> out) {
    ByteSource& source = ModuleFileAccess::Source(module);
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(range.size, out.size()));
    if (!source.Contains(range.offset, size) ||
        !source.ReadHeadAt(range.offset, out.first(size), range.size)) {
        return std::nullopt;
    }
    return size;
}

bool ReadStoredInto(ModuleFile& module, const StoredRange& range, std::span<std::uint8_t> out) {
    ByteSource& source = ModuleFileAccess::Source(module);
    return out.size() <= range.size && source.Contains(range.offset, out.size()) &&
           source.ReadAt(range.offset, out);
}

bool ReadStoredRanges(ModuleFile& module, std::span<const StoredRange> ranges,
                      std::span<Bytes> buffers) {
    if (ranges.size() != buffers.size()) {
        return false;
    }
    ByteSource& source = ModuleFileAccess::Source(module);
    // Runs of ranges that follow one another, with at most a few bytes of padding
    // between them (linkers align resources to 8 bytes), go in one read.
    constexpr std::uint64_t kMaxGap = 16;
    std::array<std::uint8_t, kMaxGap> gap{};
    std::vector<std::span<std::uint8_t>> parts;
    std::size_t i = 0;
    while (i < ranges.size()) {
        parts.clear();
        const std::uint64_t start = ranges[i].offset;
        std::uint64_t end = start;
        std::size_t j = i;
        for (; j < ranges.size(); ++j) {
            const StoredRange& r = ranges[j];
            if (buffers[j].size() != r.size || r.offset < end || r.offset - end > kMaxGap) {
                if (j == i) {
                    return false; // a buffer that does not match its range
                }
                break;
            }
            if (r.offset > end) {
                parts.emplace_back(gap.data(), static_cast<std::size_t>(r.offset - end));
            }
            parts.emplace_back(buffers[j]);
            end = r.offset + r.size;
        }
        if (!source.ReadSpreadAt(start, parts, end - start)) {
            return false;
        }
        i = j;
    }
    return true;
}

bool ModuleBudget::Spend(std::uint64_t bytes) {
    if (bytes > left_) {
        return false;
    }
    left_ -= bytes;
    return true;
}

std::optional<GroupPlan> PlanModuleGroup(ModuleFile& module, const std::string& modulePath,
                                         const GroupKey& key, IMessageSink& messages,
                                         ModuleBudget* budget) {
    GroupScratch scratch;
    if (!PlanModuleGroupInto(module, modulePath, key, messages, budget, scratch)) {
        return std::nullopt;
    }
    return std::move(scratch.plan);
}

bool PlanModuleGroupInto(ModuleFile& module, const std::string& modulePath, const GroupKey& key,
                         IMessageSink& messages, ModuleBudget* budget, GroupScratch& scratch) {
    const LoadedEntries loaded = LoadGroupEntries(module, key, scratch);
    if (loaded == LoadedEntries::TooMany) {
        messages.ShowMessage(kSetAllocMessage, modulePath);
        return false;
    }
    if (loaded != LoadedEntries::Read) {
        return false;
    }
    GroupPlan& plan = scratch.plan;
    // Every image costs at least kMinImageCost: a group that cannot fit is refused
    // before its images are looked up.
    const std::uint64_t least = plan.entries.size() * kMinImageCost;
    if (least > BlockBudget(module.FileSize()) || (budget != nullptr && least > budget->Left())) {
        messages.ShowMessage(kSetAllocMessage, modulePath);
        return false;
    }
    try {
        plan.images.clear();
        plan.images.reserve(plan.entries.size());
    } catch (const std::bad_alloc&) {
        messages.ShowMessage(kSetAllocMessage, modulePath);
        return false;
    }
    plan.bytes = 0;
    std::uint64_t cost = 0;
    plan.firstOffset = std::numeric_limits<std::uint64_t>::max();
    for (const GroupEntry& entry : plan.entries) {
        const auto where = module.LocateIcon(entry.iconId, key);
        if (!where) {
            return false;
        }
        // The heads lie all over the file, each mostly in memory no cache holds yet:
        // fetching it now overlaps the wait with finding the next image.
        ModuleFileAccess::Source(module).Prefetch(where->offset);
        plan.images.push_back(*where);
        plan.bytes += where->size; // at most 1024 sizes below 2^32: no overflow
        cost += std::max(where->size, kMinImageCost);
        plan.firstOffset = std::min(plan.firstOffset, where->offset);
    }
    plan.cost = cost;
    if (cost > BlockBudget(module.FileSize()) || (budget != nullptr && !budget->Spend(cost))) {
        messages.ShowMessage(kSetAllocMessage, modulePath);
        return false;
    }
    return true;
}

std::unique_ptr<IconSet> ReadPlannedGroup(ModuleFile& module, const GroupPlan& plan,
                                          const std::string& modulePath, IMessageSink& messages) {
    std::unique_ptr<IconSet> set;
    try {
        set = std::make_unique<IconSet>();
        set->images.resize(plan.images.size());
    } catch (const std::bad_alloc&) {
        messages.ShowMessage(kSetAllocMessage, modulePath);
        return nullptr;
    }
    set->modulePath = modulePath;
    set->iconFilePath.clear();
    // The blocks are read in file order, several at a time where they lie side by side;
    // an image a group names twice is read once and copied.
    const std::vector<std::size_t> order = FileOrder(plan);
    std::vector<StoredRange> ranges;
    std::vector<Bytes> blocks;
    std::vector<std::size_t> owner; // which image each read block belongs to
    try {
        for (std::size_t k = 0; k < order.size(); ++k) {
            const std::size_t i = order[k];
            if (!ranges.empty() && ranges.back() == plan.images[i]) {
                continue; // the same bytes as the image before it in file order
            }
            ranges.push_back(plan.images[i]);
            blocks.emplace_back(ClampToSize(plan.images[i].size));
            owner.push_back(i);
        }
    } catch (const std::bad_alloc&) {
        return nullptr; // an image block cannot be allocated: no message
    }
    if (!ReadStoredRanges(module, ranges, blocks)) {
        return nullptr;
    }
    std::size_t next = 0;
    try {
        for (std::size_t k = 0; k < order.size(); ++k) {
            const std::size_t i = order[k];
            if (next < owner.size() && owner[next] == i) {
                set->images[i].block = std::move(blocks[next]);
                ++next;
            } else {
                set->images[i].block = set->images[order[k - 1]].block;
            }
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    for (IconImage& image : set->images) {
        if (!LinkIconImage(image)) {
            messages.ShowMessage(kLinkFailedMessage, modulePath);
            return nullptr;
        }
    }
    return set;
}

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

bool DescribePlannedInto(ModuleFile& module, const std::string& modulePath, IMessageSink& messages,
                         GroupScratch& scratch) {
    return DescribeInto(module, scratch.plan, modulePath, messages, scratch.shapes, scratch.heads);
}

std::optional<std::vector<IconImageShape>> DescribePlannedGroup(ModuleFile& module,
                                                                const GroupPlan& plan,
                                                                const std::string& modulePath,
                                                                IMessageSink& messages) {
    std::vector<IconImageShape> shapes;
    ByteSource::InPlaceCursor heads;
    if (!DescribeInto(module, plan, modulePath, messages, shapes, heads)) {
        return std::nullopt;
    }
    return shapes;
}

std::optional<std::vector<Bytes>> ReadPlannedResources(ModuleFile& module, const GroupPlan& plan) {
    std::vector<Bytes> resources;
    try {
        resources.resize(plan.images.size());
        for (std::size_t i = 0; i < resources.size(); ++i) {
            resources[i].resize(ClampToSize(plan.images[i].size));
        }
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!ReadStoredRanges(module, plan.images, resources)) {
        return std::nullopt;
    }
    return resources;
}

namespace {

// Messages held back until the ones that come before them have been shown.
class HeldMessages final : public IMessageSink {
public:
    void ShowMessage(const std::string& text, const std::string& caption) override {
        held_.emplace_back(text, caption);
    }
    // Called twice a group, and nearly every group has nothing to say: the test is
    // made where it is called, the passing on only where there is something.
    void PassOn(IMessageSink& to) {
        if (!held_.empty()) [[unlikely]] {
            PassOnHeld(to);
        }
    }
    void Forget() { held_.clear(); }

private:
    [[gnu::noinline]] void PassOnHeld(IMessageSink& to) {
        for (const auto& [text, caption] : held_) {
            to.ShowMessage(text, caption);
        }
        held_.clear();
    }
    std::vector<std::pair<std::string, std::string>> held_;
};

} // namespace

void DescribeModuleGroups(
    ModuleFile& module, const std::string& modulePath, IMessageSink& messages, ModuleBudget& budget,
    const std::function<void(std::size_t, const std::vector<IconImageShape>*)>& each) {
    const std::vector<GroupKey>& groups = module.GroupIcons();
    if (groups.empty()) {
        return;
    }
    // Thousands of groups, a dozen small records each: read where they lie.
    ByteSource::InPlaceReads inPlace(ModuleFileAccess::Source(module));
    // Group i + 1 is planned before group i is measured: planning spends the budget in
    // the groups' order all the same, and its messages wait until those of measuring
    // group i are out.
    std::array<GroupScratch, 2> scratch;
    std::array<bool, 2> planned{};
    HeldMessages planning;
    HeldMessages measuring;
    const auto plan = [&](std::size_t group) {
        planned[group % 2] = PlanModuleGroupInto(module, modulePath, groups[group], planning,
                                                 &budget, scratch[group % 2]);
    };
    // What a round read in place may have held zeros for bytes the file lost meanwhile:
    // the round is made again, by copies, from where it began.
    ModuleBudget before = budget;
    plan(0);
    if (inPlace.Lost()) {
        ModuleFileAccess::ForgetLookups(module);
        planning.Forget();
        budget = before;
        plan(0);
    }
    planning.PassOn(messages);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        GroupScratch& current = scratch[i % 2];
        const bool hasNext = i + 1 < groups.size();
        before = budget;
        if (hasNext) {
            plan(i + 1);
        }
        bool described =
            planned[i % 2] && DescribePlannedInto(module, modulePath, measuring, current);
        if (inPlace.Lost()) {
            ModuleFileAccess::ForgetLookups(module);
            planning.Forget();
            measuring.Forget();
            budget = before;
            if (hasNext) {
                plan(i + 1);
            }
            described =
                planned[i % 2] && DescribePlannedInto(module, modulePath, measuring, current);
        }
        measuring.PassOn(messages);
        each(i, described ? &current.shapes : nullptr);
        planning.PassOn(messages);
    }
}

} // namespace carvel
