// The dialog's icon list: a list box that keeps its items sorted as text, so a module's
// groups appear in text order ("Icon [10]" before "Icon [2]"), each item carrying the
// group key it was added with.
#pragma once

#include "carvel/formats/module.h"

#include <optional>
#include <string>
#include <vector>

namespace carvel {

struct ListItem {
    std::string text;
    std::optional<GroupKey> key; // set for a module's group; none for icon and bitmap files
    friend bool operator==(const ListItem&, const ListItem&) = default;
};

// The list box's collation: letters compared without regard to case, then the bytes
// themselves so that the order is total.
bool ListTextLess(const std::string& a, const std::string& b);

class SortedIconList : public IGroupIconList {
public:
    // Inserts after any equal text, as a sorted list box does; returns the new index.
    int AddString(const std::string& text) override;
    void SetItemKey(int index, const GroupKey& key) override;

    void Clear() { items_.clear(); }
    const std::vector<ListItem>& Items() const { return items_; }
    int Count() const { return static_cast<int>(items_.size()); }
    const ListItem* At(int index) const;

private:
    std::vector<ListItem> items_;
};

} // namespace carvel
