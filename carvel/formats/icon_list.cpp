#include "icon_list.h"

#include "collation.h"

#include <algorithm>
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
    added_.insert(added_.begin() + position, static_cast<int>(items_.size() - 1));
    return static_cast<int>(position);
}

void SortedIconList::Assign(std::vector<ListItem> items) {
    Clear();
    for (ListItem& item : items) {
        items_.push_back(std::move(item));
    }
    // Each text's sort key once, all in one buffer, then one sort comparing bytes.
    std::string keys;
    std::vector<std::size_t> ends;
    ends.reserve(items_.size());
    for (const ListItem& item : items_) {
        AppendListSortKey(item.text, keys);
        ends.push_back(keys.size());
    }
    const auto key = [&](int i) {
        const auto at = static_cast<std::size_t>(i);
        const std::size_t begin = at == 0 ? 0 : ends[at - 1];
        return std::string_view(keys).substr(begin, ends[at] - begin);
    };
    added_.reserve(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        added_.push_back(static_cast<int>(i));
    }
    std::stable_sort(added_.begin(), added_.end(), [&](int a, int b) { return key(a) < key(b); });
    order_.reserve(items_.size());
    for (const int i : added_) {
        order_.push_back(&items_[static_cast<std::size_t>(i)]);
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
