#include "icon_list.h"

#include "collation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace carvel {

int SortedIconList::AddString(const std::string& text) {
    const auto at = std::upper_bound(
        order_.begin(), order_.end(), text,
        [](const std::string& t, const ListItem* item) { return ListTextBefore(t, item->text); });
    ListItem& item = items_.emplace_back(ListItem{text, std::nullopt});
    const auto position = at - order_.begin();
    order_.insert(at, &item);
    added_.insert(added_.begin() + position,
                  static_cast<int>(assigned_.size() + items_.size() - 1));
    return static_cast<int>(position);
}

namespace {

// The first eight bytes of `key` from `from` on, high first, zeros past its end: two
// keys whose bytes before `from` are the same are in the order of these numbers, or,
// where the numbers are equal, in the order of their bytes from there.
std::uint64_t KeyPrefix(std::string_view key, std::size_t from) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const std::size_t at = from + i;
        prefix = (prefix << 8) | (at < key.size() ? static_cast<unsigned char>(key[at]) : 0U);
    }
    return prefix;
}

} // namespace

void SortedIconList::Assign(std::vector<ListItem> items) {
    Clear();
    assigned_ = std::move(items);
    // Each text's sort key once, all in one buffer, then one sort comparing bytes.
    std::string keys;
    std::vector<std::size_t> ends;
    ends.reserve(assigned_.size());
    std::size_t plainSize = 0; // the size of the keys when every text is plain ASCII
    for (const ListItem& item : assigned_) {
        plainSize += item.text.size() + 3;
    }
    keys.reserve(plainSize);
    for (const ListItem& item : assigned_) {
        AppendListSortKey(item.text, keys);
        ends.push_back(keys.size());
    }
    const auto key = [&](std::size_t at) {
        const std::size_t begin = at == 0 ? 0 : ends[at - 1];
        return std::string_view(keys).substr(begin, ends[at] - begin);
    };
    // The items of a module mostly share their first characters ("Icon [", a common
    // name stem): the sort looks at eight key bytes after what they all share, and at
    // the rest only where those are equal. The place of adding decides between equal
    // keys, as a stable sort would.
    std::size_t shared = assigned_.empty() ? 0 : key(0).size();
    for (std::size_t i = 1; i < assigned_.size() && shared != 0; ++i) {
        const std::string_view a = key(0).substr(0, shared);
        const std::string_view b = key(i);
        const auto end = std::min(a.size(), b.size());
        std::size_t same = 0;
        while (same < end && a[same] == b[same]) {
            ++same;
        }
        shared = same;
    }
    struct Slot {
        std::uint64_t prefix;
        int index;
    };
    std::vector<Slot> slots;
    slots.reserve(assigned_.size());
    for (std::size_t i = 0; i < assigned_.size(); ++i) {
        slots.push_back(Slot{KeyPrefix(key(i), shared), static_cast<int>(i)});
    }
    // By the prefixes first, a byte at a time from the lowest (a radix sort keeps the
    // order of adding between equal prefixes; a byte all prefixes share is skipped),
    // then each run of equal prefixes by the rest of the keys.
    std::vector<Slot> spare(slots.size());
    for (int shift = 0; shift < 64 && slots.size() > 1; shift += 8) {
        std::array<std::size_t, 257> start{};
        for (const Slot& slot : slots) {
            ++start[((slot.prefix >> shift) & 0xFF) + 1];
        }
        if (std::find(start.begin() + 1, start.end(), slots.size()) != start.end()) {
            continue;
        }
        for (std::size_t b = 1; b < start.size(); ++b) {
            start[b] += start[b - 1];
        }
        for (const Slot& slot : slots) {
            spare[start[(slot.prefix >> shift) & 0xFF]++] = slot;
        }
        slots.swap(spare);
    }
    for (auto run = slots.begin(); run != slots.end();) {
        const auto end =
            std::find_if(run, slots.end(), [&](const Slot& s) { return s.prefix != run->prefix; });
        if (end - run > 1) {
            std::stable_sort(run, end, [&](const Slot& a, const Slot& b) {
                return key(static_cast<std::size_t>(a.index))
                           .substr(shared)
                           .compare(key(static_cast<std::size_t>(b.index)).substr(shared)) < 0;
            });
        }
        run = end;
    }
    added_.reserve(slots.size());
    order_.reserve(slots.size());
    for (const Slot& slot : slots) {
        added_.push_back(slot.index);
        order_.push_back(&assigned_[static_cast<std::size_t>(slot.index)]);
    }
}

void SortedIconList::SetItemKey(int index, const GroupKey& key) {
    if (index >= 0 && index < Count()) {
        order_[static_cast<std::size_t>(index)]->key = key;
    }
}

int SortedIconList::AddedIndex(int index) const {
    return index >= 0 && index < Count() ? added_[static_cast<std::size_t>(index)] : -1;
}

const ListItem* SortedIconList::At(int index) const {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return order_[static_cast<std::size_t>(index)];
}

} // namespace carvel
