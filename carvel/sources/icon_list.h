// The dialog's icon list: a list box that keeps its items sorted as text in the order
// of a Windows sorted list box (CompareListText), so a module's groups appear in text
// order ("Icon [1]", "Icon [10]", "Icon [13]", "Icon [133]", "Icon [2]"), each item
// carrying the group key it was added with.
#pragma once

#include "carvel/modules/module.h"

#include <cstddef>
#include <deque>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace carvel {

struct ListItem {
    std::string text;
    std::optional<GroupKey> key; // set for a module's group; none for icon and bitmap files
    friend bool operator==(const ListItem&, const ListItem&) = default;
};

// A read-only view of the items in list order.
class ListItems {
public:
    using Slots = std::vector<ListItem*>;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = ListItem;
        using difference_type = std::ptrdiff_t;
        using pointer = const ListItem*;
        using reference = const ListItem&;

        const_iterator() = default;
        explicit const_iterator(Slots::const_iterator at) : at_(at) {}
        reference operator*() const { return **at_; }
        pointer operator->() const { return *at_; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

    private:
        Slots::const_iterator at_;
    };

    explicit ListItems(const Slots& items) : slots_(&items) {}
    std::size_t size() const { return slots_->size(); }
    bool empty() const { return slots_->empty(); }
    const ListItem& operator[](std::size_t index) const { return *(*slots_)[index]; }
    const_iterator begin() const { return const_iterator(slots_->begin()); }
    const_iterator end() const { return const_iterator(slots_->end()); }

private:
    const Slots* slots_;
};

class SortedIconList : public IGroupIconList {
public:
    SortedIconList() = default;
    // The order points into the items: a copy would point into the original.
    SortedIconList(const SortedIconList&) = delete;
    SortedIconList& operator=(const SortedIconList&) = delete;

    // Inserts after any equal text, as a sorted list box does; returns the new index.
    int AddString(const std::string& text) override;
    // Replaces the items by these, in the order AddString one by one would give them
    // (equal texts keep their order), with one sort instead of an insertion per item.
    void Assign(std::vector<ListItem> items);
    void SetItemKey(int index, const GroupKey& key) override;

    void Clear() {
        order_.clear();
        added_.clear();
        assigned_.clear();
        items_.clear();
    }
    ListItems Items() const { return ListItems(order_); }
    // Where the item now at `index` was in the order of adding (or of Assign's items);
    // -1 when there is no such item.
    int AddedIndex(int index) const;
    int Count() const { return static_cast<int>(order_.size()); }
    const ListItem* At(int index) const;

private:
    // Items stay where they were added (a deque never moves them); the sorted order is
    // a vector of plain pointers, so inserting into a long list is one memmove rather
    // than moving texts and keys, or owning pointers one by one.
    // Assign's items stay in the vector they came in (it never grows afterwards); items
    // added one by one follow them in items_.
    std::vector<ListItem> assigned_;
    std::deque<ListItem> items_;
    ListItems::Slots order_;
    std::vector<int> added_; // beside order_: each item's place in assigned_, then items_
};

} // namespace carvel
