#include "icon_list.h"

#include "collation.h"

#include <algorithm>

namespace carvel {

int SortedIconList::AddString(const std::string& text) {
    const auto at = std::upper_bound(
        order_.begin(), order_.end(), text,
        [](const std::string& t, const ListItem* item) { return ListTextBefore(t, item->text); });
    ListItem& item = items_.emplace_back(ListItem{text, std::nullopt});
    const auto inserted = order_.insert(at, &item);
    return static_cast<int>(inserted - order_.begin());
}

void SortedIconList::SetItemKey(int index, const GroupKey& key) {
    if (index >= 0 && index < Count()) {
        order_[static_cast<std::size_t>(index)]->key = key;
    }
}

const ListItem* SortedIconList::At(int index) const {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return order_[static_cast<std::size_t>(index)];
}

} // namespace carvel
