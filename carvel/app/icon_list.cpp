/*
 * Keeps list items in text order as they are added and looks them up by index. A key is attached
 * after insertion, through the index AddString() returned; a later insertion before that item
 * shifts it, so the key should be set first.
 */
#include "carvel/app/icon_list.h"

#include <algorithm>

namespace carvel {

namespace {

// Folds ASCII letters only; other bytes, such as those of UTF-8 text, pass unchanged.
unsigned char FoldCase(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

} // namespace

bool ListTextLess(const std::string& a, const std::string& b) {
    const auto folded = [](char c) { return FoldCase(static_cast<unsigned char>(c)); };
    const bool aFirst =
        std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                     [&](char x, char y) { return folded(x) < folded(y); });
    const bool bFirst =
        std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                     [&](char x, char y) { return folded(x) < folded(y); });
    // Neither text comes first when they differ only in case, so bytes decide: "Icon" precedes
    // "icon".
    if (aFirst || bFirst) {
        return aFirst;
    }
    return a < b;
}

int SortedIconList::AddString(const std::string& text) {
    const auto at =
        std::upper_bound(items_.begin(), items_.end(), text,
                         [](const std::string& t, const std::unique_ptr<ListItem>& item) {
                             return ListTextLess(t, item->text);
                         });
    const auto inserted =
        items_.insert(at, std::make_unique<ListItem>(ListItem{text, std::nullopt}));
    return static_cast<int>(inserted - items_.begin());
}

void SortedIconList::SetItemKey(int index, const GroupKey& key) {
    if (index >= 0 && index < Count()) {
        items_[static_cast<std::size_t>(index)]->key = key;
    }
}

const ListItem* SortedIconList::At(int index) const {
    // Index -1, the dialog's "no selection", ends here as null.
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return items_[static_cast<std::size_t>(index)].get();
}

} // namespace carvel
