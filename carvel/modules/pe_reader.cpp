#include "carvel/modules/pe_reader.h"

#include "carvel/modules/module_constants.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace carvel {

namespace {

using namespace module;

struct Section {
    std::uint32_t virtualAddress = 0;
    std::uint32_t virtualSize = 0;
    std::uint32_t rawPointer = 0;
    std::uint32_t rawSize = 0;
};

// Where an RVA lands in the file and how many bytes from there are really stored.
struct Extent {
    std::uint64_t offset = 0;
    std::uint64_t available = 0;
};

struct DirEntry {
    std::uint32_t name = 0; // id, or kResNameIsString | offset of the name
    std::uint32_t data = 0; // data entry offset, or kResDataIsDirectory | subdirectory
};

// The lookups on a listing's path answer with plain values, a value no real answer
// has standing for none: an optional built in one place and read in another costs a
// stall on every lookup, and a listing makes a dozen lookups per group.
constexpr std::size_t kNoGroup = static_cast<std::size_t>(-1);
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;          // data entries lie below 2^31
constexpr std::uint64_t kNotMapped = ~std::uint64_t{0}; // file offsets lie below 2^63
constexpr std::uint32_t kNoLanguage = 0x10000;          // languages are 16 bits

ModuleOpenResult::Error Fail(ModuleError error, std::string detail) {
    return FailModule(error, std::move(detail));
}

class PeModule final : public ModuleFile {
public:
    PeModule(ModuleKind kind, std::unique_ptr<ByteSource> source, std::vector<Section> sections,
             std::uint32_t sizeOfHeaders)
        : ModuleFile(std::move(source)), kind_(kind), source_(&Source()),
          fileSize_(source_->Size()), sections_(std::move(sections)),
          sizeOfHeaders_(sizeOfHeaders) {
        // Where no two sections overlap, an RVA lies in one section at most, and the
        // section of the last lookup (nearly always the resources') is asked first.
        sectionsApart_ = true;
        for (std::size_t i = 0; i < sections_.size() && sectionsApart_; ++i) {
            for (std::size_t j = i + 1; j < sections_.size() && sectionsApart_; ++j) {
                const Section& a = sections_[i];
                const Section& b = sections_[j];
                const std::uint64_t aEnd =
                    std::uint64_t{a.virtualAddress} + std::max(a.virtualSize, a.rawSize);
                const std::uint64_t bEnd =
                    std::uint64_t{b.virtualAddress} + std::max(b.virtualSize, b.rawSize);
                sectionsApart_ = aEnd <= b.virtualAddress || bEnd <= a.virtualAddress;
            }
        }
    }

    ModuleKind Kind() const override { return kind_; }
    const std::vector<GroupKey>& GroupIcons() const override { return groups_; }

    std::optional<StoredRange> LocateGroupIcon(const GroupKey& key) override {
        const std::size_t index = FindGroup(key);
        if (index == kNoGroup) {
            return std::nullopt;
        }
        const auto first = FirstEntry(groupLanguageDirs_[index]);
        if (!first || (first->data & kResDataIsDirectory) != 0) {
            return std::nullopt;
        }
        return LocateData(first->data, groupEntries_);
    }

    std::optional<StoredRange> LocateIcon(std::uint16_t id, const GroupKey& group) override {
        // A group names its images one after the other, and hostile ones name one image
        // many times: the last answer is kept. The group matters only through its
        // language, so through its place among the groups (none for a key the module
        // does not have), which needs no copy of its name.
        const std::size_t groupIndex = FindGroup(group);
        if (lastIcon_ && lastIcon_->id == id && lastIcon_->group == groupIndex) {
            return lastIcon_->where;
        }
        const std::uint32_t entry = FindIcon(id, group);
        const auto where = entry != kNoEntry ? LocateData(entry, iconEntries_) : std::nullopt;
        lastIcon_ = LastIcon{id, groupIndex, where};
        return where;
    }

    // Reads the type and name levels of the directory for the group and item types of
    // `resources`; false when the root itself cannot be read.
    bool Index(std::uint32_t resourceRva, ModuleResources resources) {
        // Every node and name of the two types, read where they lie; should the file
        // lose bytes meanwhile, the index is made again by copies.
        ByteSource::InPlaceReads inPlace(*source_);
        const bool indexed = IndexOnce(resourceRva, resources);
        if (!inPlace.Lost()) {
            return indexed;
        }
        groups_.clear();
        groupLanguageDirs_.clear();
        groupIds_.clear();
        groupNames_.clear();
        sortedGroups_ = false;
        lastGroup_ = 0;
        icons_.clear();
        return IndexOnce(resourceRva, resources);
    }

private:
    bool IndexOnce(std::uint32_t resourceRva, ModuleResources resources) {
        const bool cursors = resources == ModuleResources::Cursors;
        const std::uint16_t groupType = cursors ? kRtGroupCursor : kRtGroupIcon;
        const std::uint16_t itemType = cursors ? kRtCursor : kRtIcon;
        rsrcRva_ = resourceRva;
        const auto root = ReadNode(0);
        if (!root) {
            return false;
        }
        std::optional<std::uint32_t> groupDir;
        std::optional<std::uint32_t> iconDir;
        for (const DirEntry& e : *root) {
            if ((e.name & kResNameIsString) != 0 || (e.data & kResDataIsDirectory) == 0) {
                continue;
            }
            const std::uint32_t sub = e.data & kResOffsetMask;
            if (sub == 0) {
                continue; // points back at the root
            }
            if (e.name == groupType && !groupDir) {
                groupDir = sub;
            } else if (e.name == itemType && !iconDir) {
                iconDir = sub;
            }
        }
        // A name level that is also the root or the other type's level would read its
        // own entries as names: refuse such loops rather than walk them.
        const auto isAncestor = [&](std::uint32_t sub) {
            return sub == 0 || sub == groupDir || sub == iconDir;
        };
        if (groupDir) {
            std::vector<GroupKey> keys;
            std::vector<std::uint32_t> dirs;
            const auto entries = ReadNode(*groupDir).value_or(std::vector<DirEntry>{});
            keys.reserve(entries.size());
            dirs.reserve(entries.size());
            for (const DirEntry& e : entries) {
                if ((e.data & kResDataIsDirectory) == 0 || isAncestor(e.data & kResOffsetMask)) {
                    continue;
                }
                GroupKey key;
                if ((e.name & kResNameIsString) != 0) {
                    auto name = ReadName(e.name & kResOffsetMask);
                    if (!name) {
                        continue;
                    }
                    key.value = std::move(*name);
                } else if (e.name <= 0xFFFF) {
                    key.value = static_cast<std::uint16_t>(e.name);
                } else {
                    continue;
                }
                keys.push_back(std::move(key));
                dirs.push_back(e.data & kResOffsetMask);
            }
            IndexGroups(std::move(keys), std::move(dirs));
        }
        if (iconDir) {
            const auto entries = ReadNode(*iconDir).value_or(std::vector<DirEntry>{});
            icons_.reserve(entries.size());
            for (const DirEntry& e : entries) {
                if ((e.name & kResNameIsString) != 0 || e.name > 0xFFFF ||
                    (e.data & kResDataIsDirectory) == 0 || isAncestor(e.data & kResOffsetMask)) {
                    continue;
                }
                icons_.emplace_back(static_cast<std::uint16_t>(e.name), e.data & kResOffsetMask);
            }
            // Stable, so that of two entries with one id the first is found. A linker
            // writes them sorted already.
            const auto byId = [](const auto& a, const auto& b) { return a.first < b.first; };
            if (!std::is_sorted(icons_.begin(), icons_.end(), byId)) {
                std::stable_sort(icons_.begin(), icons_.end(), byId);
            }
        }
        return true;
    }

    void ForgetLookups() override {
        lastIcon_.reset();
        nextIcon_ = 0;
        largeLanguageNodes_.clear();
        largeNodeChoices_.clear();
    }

    // The data entry of icon resource `id`: the group's own language first, then
    // neutral, then any; kNoEntry when there is none.
    std::uint32_t FindIcon(std::uint16_t id, const GroupKey& group) {
        // Groups name their icons mostly in rising order, one after the other: the
        // entry after the last one found is tried first (when it is the first of its id).
        auto it = icons_.end();
        const std::size_t near = nextIcon_;
        if (near < icons_.size() && icons_[near].first == id &&
            (near == 0 || icons_[near - 1].first != id)) {
            it = icons_.begin() + static_cast<std::ptrdiff_t>(near);
        } else {
            it = std::lower_bound(icons_.begin(), icons_.end(), id,
                                  [](const std::pair<std::uint16_t, std::uint32_t>& e,
                                     std::uint16_t v) { return e.first < v; });
        }
        if (it == icons_.end() || it->first != id) {
            return kNoEntry;
        }
        nextIcon_ = static_cast<std::size_t>(it - icons_.begin()) + 1;
        // A hostile module gives many ids one huge language node: reading it once per id
        // would cost the group's entries times the node. Such a node's answer for a
        // language is kept; the usual node of one entry is cheaper to read again.
        const std::uint32_t node = it->second;
        const auto keyOf = [&] { return (std::uint64_t{node} << 17) | GroupLanguage(group); };
        std::optional<std::uint64_t> choiceKey;
        if (!largeLanguageNodes_.empty() && largeLanguageNodes_.contains(node)) {
            choiceKey = keyOf();
            if (const auto known = largeNodeChoices_.find(*choiceKey);
                known != largeNodeChoices_.end()) {
                return known->second;
            }
        }
        if (choiceKey == std::nullopt) {
            const std::uint32_t only = OnlyLanguage(node);
            if (only != kNotOneLanguage) {
                return only; // whatever the group's language, this is it
            }
        }
        std::vector<DirEntry>& languages = ReadSmallNode(node);
        const bool large = languages.size() > kFewLanguages;
        const std::uint32_t chosen = ChooseLanguage(languages, group);
        if (large && !choiceKey) {
            largeLanguageNodes_.insert(node);
            choiceKey = keyOf();
        }
        if (choiceKey) {
            largeNodeChoices_.emplace(*choiceKey, chosen);
        }
        return chosen;
    }

    // Of an icon's language entries, the one for `group`: its own language, then
    // neutral, then the first; kNoEntry when there is none.
    std::uint32_t ChooseLanguage(std::vector<DirEntry>& languages, const GroupKey& group) {
        std::erase_if(languages,
                      [](const DirEntry& e) { return (e.data & kResDataIsDirectory) != 0; });
        if (languages.empty()) {
            return kNoEntry;
        }
        if (languages.size() == 1) {
            return languages.front().data; // whatever the group's language, this is it
        }
        const std::uint32_t wanted = GroupLanguage(group);
        const DirEntry* chosen = nullptr;
        for (const std::uint32_t lang : {wanted, std::uint32_t{kLangNeutral}}) {
            if (chosen == nullptr && lang != kNoLanguage) {
                const auto match =
                    std::find_if(languages.begin(), languages.end(),
                                 [&](const DirEntry& e) { return (e.name & 0xFFFF) == lang; });
                if (match != languages.end()) {
                    chosen = &*match;
                }
            }
        }
        if (chosen == nullptr) {
            chosen = &languages.front();
        }
        return chosen->data;
    }

    // A linker writes the names in rising order and then the ids in rising order, so the
    // groups of a module are nearly always sorted, which also means no name repeats: they
    // are then found by looking next to the last one found (the command line asks for
    // them in order) or by halving. Other modules get an index by hash.
    static bool KeyBefore(const GroupKey& a, const GroupKey& b) {
        if (a.IsId() != b.IsId()) {
            return !a.IsId();
        }
        if (a.IsId()) {
            return std::get<std::uint16_t>(a.value) < std::get<std::uint16_t>(b.value);
        }
        return std::get<std::u16string>(a.value) < std::get<std::u16string>(b.value);
    }

    void IndexGroups(std::vector<GroupKey> keys, std::vector<std::uint32_t> dirs) {
        bool rising = true;
        for (std::size_t i = 1; i < keys.size() && rising; ++i) {
            rising = KeyBefore(keys[i - 1], keys[i]);
        }
        if (rising) {
            groups_ = std::move(keys);
            groupLanguageDirs_ = std::move(dirs);
            sortedGroups_ = true;
            return;
        }
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (FindGroup(keys[i]) != kNoGroup) {
                continue; // a repeated name: the first one is the one lookups find
            }
            const std::size_t index = groups_.size();
            if (keys[i].IsId()) {
                groupIds_.emplace(std::get<std::uint16_t>(keys[i].value), index);
            } else {
                groupNames_.emplace(std::get<std::u16string>(keys[i].value), index);
            }
            groups_.push_back(std::move(keys[i]));
            groupLanguageDirs_.push_back(dirs[i]);
        }
    }

    // The group's place in groups_; kNoGroup when the module has no such group.
    std::size_t FindGroup(const GroupKey& key) {
        // Callers mostly pass a key of GroupIcons() itself, which no other key equals
        // (a repeated name is indexed once): it is where it lies, without comparing names.
        const GroupKey* const own = &key;
        if (!groups_.empty() && std::less_equal<const GroupKey*>{}(groups_.data(), own) &&
            std::less<const GroupKey*>{}(own, groups_.data() + groups_.size())) {
            lastGroup_ = static_cast<std::size_t>(own - groups_.data());
            return lastGroup_;
        }
        if (sortedGroups_) {
            for (const std::size_t near : {lastGroup_, lastGroup_ + 1}) {
                if (near < groups_.size() && groups_[near] == key) {
                    lastGroup_ = near;
                    return near;
                }
            }
            const auto it = std::lower_bound(groups_.begin(), groups_.end(), key, KeyBefore);
            if (it == groups_.end() || !(*it == key)) {
                return kNoGroup;
            }
            lastGroup_ = static_cast<std::size_t>(it - groups_.begin());
            return lastGroup_;
        }
        if (key.IsId()) {
            const auto it = groupIds_.find(std::get<std::uint16_t>(key.value));
            return it == groupIds_.end() ? kNoGroup : it->second;
        }
        const auto it = groupNames_.find(std::get<std::u16string>(key.value));
        return it == groupNames_.end() ? kNoGroup : it->second;
    }

    // The language of the group's first entry; kNoLanguage when there is none.
    std::uint32_t GroupLanguage(const GroupKey& key) {
        const std::size_t index = FindGroup(key);
        if (index == kNoGroup) {
            return kNoLanguage;
        }
        const auto first = FirstEntry(groupLanguageDirs_[index]);
        if (!first) {
            return kNoLanguage;
        }
        return first->name & 0xFFFF;
    }

    static bool InSection(const Section& s, std::uint64_t rva) {
        const std::uint64_t span = std::max(s.virtualSize, s.rawSize);
        return rva >= s.virtualAddress && rva - s.virtualAddress < span;
    }

    Extent InSectionExtent(const Section& s, std::uint64_t rva) const {
        const std::uint64_t delta = rva - s.virtualAddress;
        const std::uint64_t offset = std::uint64_t{s.rawPointer} + delta;
        if (delta >= s.rawSize || offset >= fileSize_) {
            return Extent{offset, 0}; // zero-filled memory: nothing stored in the file
        }
        return Extent{offset, std::min<std::uint64_t>(s.rawSize - delta, fileSize_ - offset)};
    }

    // Nothing available (zero bytes) where the RVA lies in no section and past the
    // headers, as where the file stores nothing for it.
    Extent Locate(std::uint64_t rva) {
        const std::uint64_t delta = rva - last_.virtualAddress; // past it when below it
        if (delta < last_.span) {
            return Extent{last_.rawPointer + delta,
                          delta < last_.stored ? last_.stored - delta : 0};
        }
        const std::uint64_t fileSize = fileSize_;
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            if (InSection(sections_[i], rva)) {
                if (sectionsApart_) {
                    const Section& s = sections_[i];
                    last_.virtualAddress = s.virtualAddress;
                    last_.span = std::max(s.virtualSize, s.rawSize);
                    last_.rawPointer = s.rawPointer;
                    last_.stored =
                        s.rawPointer >= fileSize
                            ? 0
                            : std::min<std::uint64_t>(s.rawSize, fileSize - s.rawPointer);
                }
                return InSectionExtent(sections_[i], rva);
            }
        }
        // Below the first section the image holds the headers at their file offsets.
        if (rva < sizeOfHeaders_ && rva < fileSize) {
            return Extent{rva, std::min<std::uint64_t>(sizeOfHeaders_, fileSize) - rva};
        }
        return Extent{};
    }

    // Where the `size` bytes (at least one) at `rva` lie in the file; kNotMapped unless
    // the file holds them all.
    std::uint64_t Map(std::uint64_t rva, std::uint64_t size) {
        const Extent extent = Locate(rva);
        return extent.available < size ? kNotMapped : extent.offset;
    }

    // A directory node's entries (entries that the file does not hold are left out);
    // nothing when the node itself cannot be read.
    std::optional<std::vector<DirEntry>> ReadNode(std::uint32_t dirOffset) {
        std::vector<DirEntry> out;
        const std::uint64_t rva = std::uint64_t{rsrcRva_} + dirOffset;
        const auto extent = Locate(rva);
        std::array<std::uint8_t, kResDirHeaderSize> header{};
        if (extent.available < kResDirHeaderSize || !source_->ReadAt(extent.offset, header)) {
            return std::nullopt;
        }
        const std::uint64_t announced = std::uint64_t{FieldU16<kResDirNamedCount>(header)} +
                                        std::uint64_t{FieldU16<kResDirIdCount>(header)};
        const std::uint64_t count =
            std::min(announced, (extent.available - kResDirHeaderSize) / kResDirEntrySize);
        const std::uint64_t at = extent.offset + kResDirHeaderSize;
        const auto length = static_cast<std::size_t>(count * kResDirEntrySize);
        std::optional<Bytes> copy;
        ByteView raw;
        if (const std::uint8_t* in = source_->View(nodes_, at, length)) {
            raw = ByteView(in, length);
        } else {
            copy = source_->Read(at, length);
            if (!copy) {
                return std::nullopt;
            }
            raw = *copy;
        }
        out.reserve(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            const auto entry = RecordAt<kResDirEntrySize>(raw, i * kResDirEntrySize);
            if (!entry) {
                break;
            }
            out.push_back(DirEntry{FieldU32<0>(*entry), FieldU32<4>(*entry)});
        }
        return out;
    }

    // An icon's language node, nearly always of one entry: read into a buffer reused
    // from one lookup to the next, through the windows when it is small.
    static constexpr std::size_t kFewLanguages = 8;
    std::vector<DirEntry>& ReadSmallNode(std::uint32_t dirOffset) {
        constexpr std::size_t kFew = kFewLanguages;
        languages_.clear();
        const auto extent = Locate(std::uint64_t{rsrcRva_} + dirOffset);
        if (extent.available < kResDirHeaderSize) {
            return languages_;
        }
        // The header and the first entry, where the file holds both: that is the whole
        // of the usual node.
        std::array<std::uint8_t, kResDirHeaderSize + kResDirEntrySize> first;
        const std::uint8_t* node = nullptr;
        if (extent.available >= first.size()) {
            node = source_->Record(iconNodes_, extent.offset, first);
        } else {
            std::array<std::uint8_t, kResDirHeaderSize> header;
            node = source_->Record(iconNodes_, extent.offset, header);
            if (node != nullptr) {
                std::copy(header.begin(), header.end(), first.begin());
                node = first.data();
            }
        }
        if (node == nullptr) {
            return languages_;
        }
        const std::span<const std::uint8_t, kResDirHeaderSize> header(node, kResDirHeaderSize);
        const std::uint64_t announced = std::uint64_t{FieldU16<kResDirNamedCount>(header)} +
                                        std::uint64_t{FieldU16<kResDirIdCount>(header)};
        const std::uint64_t count =
            std::min(announced, (extent.available - kResDirHeaderSize) / kResDirEntrySize);
        if (count == 1) {
            const std::span<const std::uint8_t, kResDirHeaderSize + kResDirEntrySize> one(
                node, kResDirHeaderSize + kResDirEntrySize);
            languages_.push_back(
                DirEntry{FieldU32<kResDirHeaderSize>(one), FieldU32<kResDirHeaderSize + 4>(one)});
            return languages_;
        }
        if (count > kFew) {
            languages_ = ReadNode(dirOffset).value_or(std::vector<DirEntry>{});
            return languages_;
        }
        std::array<std::uint8_t, kFew * kResDirEntrySize> entries{};
        const auto length = static_cast<std::size_t>(count * kResDirEntrySize);
        if (!source_->ReadAt(extent.offset + kResDirHeaderSize, std::span(entries).first(length))) {
            return languages_;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = i * kResDirEntrySize;
            languages_.push_back(
                DirEntry{LoadU32(entries, at).value_or(0), LoadU32(entries, at + 4).value_or(0)});
        }
        return languages_;
    }

    // The usual language node of an icon, one entry: its data entry (kNoEntry when
    // that entry is a directory, which is no data); kNotOneLanguage for any other node.
    static constexpr std::uint32_t kNotOneLanguage = 0xFFFFFFFE;
    std::uint32_t OnlyLanguage(std::uint32_t dirOffset) {
        const auto extent = Locate(std::uint64_t{rsrcRva_} + dirOffset);
        constexpr std::size_t kSize = kResDirHeaderSize + kResDirEntrySize;
        std::array<std::uint8_t, kSize> copy;
        const std::uint8_t* at =
            extent.available < kSize ? nullptr : source_->Record(iconNodes_, extent.offset, copy);
        if (at == nullptr) {
            return kNotOneLanguage;
        }
        const std::span<const std::uint8_t, kSize> node(at, kSize);
        if (std::uint32_t{FieldU16<kResDirNamedCount>(node)} + FieldU16<kResDirIdCount>(node) !=
            1) {
            return kNotOneLanguage;
        }
        const std::uint32_t data = FieldU32<kResDirHeaderSize + 4>(node);
        return (data & kResDataIsDirectory) != 0 ? kNoEntry : data;
    }

    // The first entry of a node: a group's first language is all a lookup needs.
    std::optional<DirEntry> FirstEntry(std::uint32_t dirOffset) {
        const auto extent = Locate(std::uint64_t{rsrcRva_} + dirOffset);
        constexpr std::size_t kSize = kResDirHeaderSize + kResDirEntrySize;
        std::array<std::uint8_t, kSize> copy;
        const std::uint8_t* at =
            extent.available < kSize ? nullptr : source_->Record(groupNodes_, extent.offset, copy);
        if (at == nullptr) {
            return std::nullopt;
        }
        const std::span<const std::uint8_t, kSize> node(at, kSize);
        if (FieldU16<kResDirNamedCount>(node) == 0 && FieldU16<kResDirIdCount>(node) == 0) {
            return std::nullopt;
        }
        return DirEntry{FieldU32<kResDirHeaderSize>(node), FieldU32<kResDirHeaderSize + 4>(node)};
    }

    std::optional<std::u16string> ReadName(std::uint32_t nameOffset) {
        const auto extent = Locate(std::uint64_t{rsrcRva_} + nameOffset);
        if (extent.available < 2) {
            return std::nullopt;
        }
        if (const std::uint8_t* in = source_->View(names_, extent.offset, 2)) {
            const std::uint64_t length = FieldU16<0>(std::span<const std::uint8_t, 2>(in, 2));
            if (extent.available - 2 < length * 2) {
                return std::nullopt; // the name runs past the stored bytes
            }
            if (length == 0) {
                return std::u16string();
            }
            const auto bytes = static_cast<std::size_t>(length * 2);
            if (const std::uint8_t* chars = source_->View(names_, extent.offset + 2, bytes)) {
                return NameOf(ByteView(chars, bytes));
            }
        }
        // The length and the usual short name in one read: as many of the bytes after
        // the length as a short name can have and the stored bytes hold.
        constexpr std::size_t kShort = 32; // characters
        std::array<std::uint8_t, 2 + 2 * kShort> shortName;
        const auto first =
            static_cast<std::size_t>(std::min<std::uint64_t>(shortName.size(), extent.available));
        if (!source_->ReadAt(extent.offset, std::span(shortName).first(first))) {
            return std::nullopt;
        }
        const std::uint64_t length = LoadU16(shortName, 0).value_or(0);
        if (extent.available - 2 < length * 2) {
            return std::nullopt; // the name runs past the stored bytes
        }
        std::optional<Bytes> longName;
        std::span<const std::uint8_t> raw;
        if (2 + length * 2 <= first) {
            raw = std::span(shortName).subspan(2, static_cast<std::size_t>(length * 2));
        } else {
            longName = source_->Read(extent.offset + 2, length * 2);
            if (!longName) {
                return std::nullopt;
            }
            raw = *longName;
        }
        return NameOf(raw);
    }

    // The UTF-16LE characters of a stored name.
    static std::u16string NameOf(ByteView raw) {
        std::u16string name(raw.size() / 2, u'\0');
        if constexpr (std::endian::native == std::endian::little) {
            // A listing reads thousands of names: on a little-endian machine the stored
            // characters are the string's own, copied in one go.
            if (!name.empty()) {
                std::memcpy(name.data(), raw.data(), name.size() * 2);
            }
        } else {
            for (std::size_t i = 0; i < name.size(); ++i) {
                name[i] = static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
            }
        }
        return name;
    }

    // Where the bytes of a data entry lie in the file; nothing unless they all do.
    std::optional<StoredRange> LocateData(std::uint32_t dataEntryOffset,
                                          ByteSource::InPlaceCursor& cursor) {
        const std::uint64_t at = Map(std::uint64_t{rsrcRva_} + dataEntryOffset, kResDataEntrySize);
        std::array<std::uint8_t, kResDataEntrySize> copy;
        const std::uint8_t* record = at == kNotMapped ? nullptr : source_->Record(cursor, at, copy);
        if (record == nullptr) {
            return std::nullopt;
        }
        const std::span<const std::uint8_t, kResDataEntrySize> entry(record, kResDataEntrySize);
        const std::uint32_t dataRva = FieldU32<0>(entry);
        const std::uint32_t size = FieldU32<4>(entry);
        if (size == 0) {
            return std::nullopt; // an empty resource holds no image and no directory
        }
        const std::uint64_t offset = Map(dataRva, size);
        if (offset == kNotMapped) {
            return std::nullopt;
        }
        return StoredRange{offset, size};
    }

    ModuleKind kind_;
    ByteSource* source_; // the module's own, kept by the base
    std::uint64_t fileSize_;
    std::vector<Section> sections_;
    bool sectionsApart_ = false;
    // The section of the last lookup (nearly always the resources'), where no two
    // sections overlap: an RVA inside it lies in no other, and is found without a search.
    struct LastSection {
        std::uint64_t virtualAddress = 0;
        std::uint64_t span = 0; // none yet: nothing lies inside
        std::uint64_t rawPointer = 0;
        std::uint64_t stored = 0; // bytes of the section the file holds
    } last_;
    std::uint32_t sizeOfHeaders_;
    std::uint32_t rsrcRva_ = 0;

    std::vector<GroupKey> groups_;
    std::vector<std::uint32_t> groupLanguageDirs_;
    std::unordered_map<std::uint16_t, std::size_t> groupIds_;
    std::unordered_map<std::u16string, std::size_t> groupNames_;
    std::vector<DirEntry> languages_; // ReadSmallNode's
    // The records a listing reads of each region, in place where the source allows.
    ByteSource::InPlaceCursor nodes_; // and the names, while the index is made
    ByteSource::InPlaceCursor names_;
    ByteSource::InPlaceCursor groupNodes_;
    ByteSource::InPlaceCursor groupEntries_;
    ByteSource::InPlaceCursor iconNodes_;
    ByteSource::InPlaceCursor iconEntries_;
    std::size_t nextIcon_ = 0;  // after the icon entry last found
    bool sortedGroups_ = false; // then the maps stay empty
    std::size_t lastGroup_ = 0;
    std::vector<std::pair<std::uint16_t, std::uint32_t>> icons_; // id, language directory
    struct LastIcon {
        std::uint16_t id;
        std::size_t group; // its place in groups_, or kNoGroup
        std::optional<StoredRange> where;
    };
    std::optional<LastIcon> lastIcon_;
    // Language nodes of more than a few entries, and their answer per group language.
    std::unordered_set<std::uint32_t> largeLanguageNodes_;
    std::unordered_map<std::uint64_t, std::uint32_t> largeNodeChoices_; // or kNoEntry
};

} // namespace

ModuleOpenResult OpenPeModule(std::unique_ptr<ByteSource> source, std::uint32_t peOffset,
                              ModuleResources resources) {
    const std::uint64_t coffAt = std::uint64_t{peOffset} + kPeSignatureSize;
    std::array<std::uint8_t, kCoffHeaderSize> coff{};
    if (!source->ReadAt(coffAt, coff)) {
        return Fail(ModuleError::Malformed, "COFF header cut off");
    }
    const std::uint16_t sectionCount = FieldU16<kCoffSectionCount>(coff);
    const std::uint16_t optionalSize = FieldU16<kCoffOptionalHeaderSize>(coff);
    const std::uint64_t optionalAt = coffAt + kCoffHeaderSize;
    const auto optional = source->Read(optionalAt, optionalSize);
    const auto magic = optional ? LoadU16(*optional, 0) : std::nullopt;
    if (!magic) {
        return Fail(ModuleError::Malformed, "optional header cut off");
    }
    ModuleKind kind;
    std::size_t rvaCountAt;
    std::size_t directoriesAt;
    if (*magic == kPe32Magic) {
        kind = ModuleKind::Pe32;
        rvaCountAt = kPe32RvaCount;
        directoriesAt = kPe32DataDirectories;
    } else if (*magic == kPe32PlusMagic) {
        kind = ModuleKind::Pe32Plus;
        rvaCountAt = kPe32PlusRvaCount;
        directoriesAt = kPe32PlusDataDirectories;
    } else {
        return Fail(ModuleError::Malformed, "optional header magic is neither 0x10B nor 0x20B");
    }
    const auto sizeOfHeaders = LoadU32(*optional, kPe32SizeOfHeaders);
    const auto rvaCount = LoadU32(*optional, rvaCountAt);
    if (!sizeOfHeaders || !rvaCount) {
        return Fail(ModuleError::Malformed, "optional header too short");
    }
    if (sectionCount > kMaxSections) {
        return Fail(ModuleError::Malformed, "more sections than a module can have");
    }
    const auto table =
        source->Read(optionalAt + optionalSize, std::uint64_t{sectionCount} * kSectionHeaderSize);
    if (!table) {
        return Fail(ModuleError::Malformed, "section table cut off");
    }
    std::vector<Section> sections(sectionCount);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const auto s = RecordAt<kSectionHeaderSize>(*table, i * kSectionHeaderSize);
        if (!s) {
            return Fail(ModuleError::Malformed, "section table cut off");
        }
        sections[i] =
            Section{FieldU32<kSectionVirtualAddress>(*s), FieldU32<kSectionVirtualSize>(*s),
                    FieldU32<kSectionRawPointer>(*s), FieldU32<kSectionRawSize>(*s)};
    }

    std::uint32_t resourceRva = 0;
    if (*rvaCount > kResourceDirectoryIndex) {
        const auto rva =
            LoadU32(*optional, directoriesAt + kResourceDirectoryIndex * kDataDirectorySize);
        resourceRva = rva.value_or(0);
    }
    auto pe =
        std::make_unique<PeModule>(kind, std::move(source), std::move(sections), *sizeOfHeaders);
    // A module without resources is a module all the same: it just has no icons.
    if (resourceRva != 0 && !pe->Index(resourceRva, resources)) {
        return Fail(ModuleError::Malformed, "resource directory lies outside the file");
    }
    return std::unique_ptr<ModuleFile>(std::move(pe));
}

} // namespace carvel
