#include "carvel/sources/icon_list.h"

#include "carvel/sources/collation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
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

// Where the sort finds an item's key. A plain text (PlainListKeyBytes) is its own key
// once each byte is mapped, so only the keys of other texts are built.
struct KeyRef {
    const char* data;   // the text when plain, else the key
    std::uint32_t size; // of the key: a plain text's and its three 0 bytes
    bool plain;
};

class SortKeys {
public:
    explicit SortKeys(const std::vector<ListItem>& items)
        : bytes_(PlainListKeyBytes()), refs_(items.size()) {
        // The keys that must be built go in one buffer; their places become pointers
        // once it no longer grows.
        std::vector<std::size_t> built;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string& text = items[i].text;
            if (IsPlainListText(text)) {
                refs_[i] = KeyRef{text.data(), static_cast<std::uint32_t>(text.size() + 3), true};
                continue;
            }
            const std::size_t from = keys_.size();
            AppendListSortKey(text, keys_);
            refs_[i] = KeyRef{nullptr, static_cast<std::uint32_t>(keys_.size() - from), false};
            built.push_back(from);
        }
        std::size_t next = 0;
        for (KeyRef& ref : refs_) {
            if (!ref.plain) {
                ref.data = keys_.data() + built[next++];
            }
        }
    }

    std::size_t Size(std::size_t i) const { return refs_[i].size; }

    // The key's byte at `at`, which is before its end.
    std::uint8_t At(std::size_t i, std::size_t at) const {
        const KeyRef& ref = refs_[i];
        if (!ref.plain) {
            return static_cast<std::uint8_t>(ref.data[at]);
        }
        return at + 3 < ref.size ? bytes_[static_cast<unsigned char>(ref.data[at])] : 0;
    }

    // How many first bytes the keys of items i and j share, at most `most`.
    std::size_t Shared(std::size_t i, std::size_t j, std::size_t most) const {
        most = std::min({most, Size(i), Size(j)});
        std::size_t same = 0;
        if (refs_[i].plain && refs_[j].plain) {
            // Texts with the same bytes have the same key bytes; texts that differ in
            // case only are left to the rest of the sort.
            const char* a = refs_[i].data;
            const char* b = refs_[j].data;
            const std::size_t texts = std::min(most, std::min(Size(i), Size(j)) - 3);
            if constexpr (std::endian::native == std::endian::little) {
                // Eight bytes at a time, the first that differs found from their bits;
                // the last eight may overlap bytes already found the same.
                if (texts >= 8) {
                    for (;; same += 8) {
                        const std::size_t at = std::min(same, texts - 8);
                        std::uint64_t x = 0;
                        std::uint64_t y = 0;
                        std::memcpy(&x, a + at, 8);
                        std::memcpy(&y, b + at, 8);
                        if (x != y) {
                            return at + static_cast<std::size_t>(std::countr_zero(x ^ y) / 8);
                        }
                        if (at == texts - 8) {
                            return texts;
                        }
                    }
                }
            }
            while (same < texts && a[same] == b[same]) {
                ++same;
            }
            return same;
        }
        while (same < most && At(i, same) == At(j, same)) {
            ++same;
        }
        return same;
    }

    // The eight key bytes from `from` on, high first, zeros past the key's end: two
    // keys whose bytes before `from` are the same are in the order of these numbers,
    // or, where the numbers are equal, in the order of their bytes from there.
    std::uint64_t Prefix(std::size_t i, std::size_t from) const {
        const KeyRef& ref = refs_[i];
        std::uint64_t prefix = 0;
        if (ref.plain) {
            const std::size_t text = ref.size - 3;
            const std::size_t count = from < text ? std::min<std::size_t>(8, text - from) : 0;
            if (count == 0) {
                return 0;
            }
            for (std::size_t at = from; at < from + count; ++at) {
                prefix = (prefix << 8) | bytes_[static_cast<unsigned char>(ref.data[at])];
            }
            return count == 8 ? prefix : prefix << (8 * (8 - count));
        }
        for (std::size_t at = from; at < from + 8; ++at) {
            prefix = (prefix << 8) | (at < ref.size ? At(i, at) : 0U);
        }
        return prefix;
    }

    // Whether the key of i is before that of j, both the same before `from`.
    bool Before(std::size_t i, std::size_t j, std::size_t from) const {
        const std::size_t a = Size(i);
        const std::size_t b = Size(j);
        for (std::size_t at = from;; ++at) {
            if (at == a || at == b) {
                return a < b;
            }
            const std::uint8_t x = At(i, at);
            const std::uint8_t y = At(j, at);
            if (x != y) {
                return x < y;
            }
        }
    }

private:
    const std::array<std::uint8_t, 0x100>& bytes_;
    std::string keys_;
    std::vector<KeyRef> refs_;
};

struct Slot {
    std::uint64_t prefix;
    int index;
};

// By the prefixes, a byte at a time from the lowest: a radix sort keeps the order of
// adding between equal prefixes. The counts of every byte come from one pass, and a
// byte that all prefixes share takes no pass at all.
void SortByPrefix(std::vector<Slot>& slots) {
    if (slots.size() < 2) {
        return;
    }
    std::uint64_t all = ~std::uint64_t{0};
    std::uint64_t any = 0;
    for (const Slot& slot : slots) {
        all &= slot.prefix;
        any |= slot.prefix;
    }
    const std::uint64_t varying = all ^ any;
    std::vector<std::array<std::size_t, 256>> counts;
    std::array<int, 8> shifts{};
    std::size_t passes = 0;
    for (int shift = 0; shift < 64; shift += 8) {
        if (((varying >> shift) & 0xFF) != 0) {
            shifts[passes++] = shift;
        }
    }
    if (passes == 0) {
        return;
    }
    counts.resize(passes);
    for (auto& c : counts) {
        c.fill(0);
    }
    for (const Slot& slot : slots) {
        for (std::size_t p = 0; p < passes; ++p) {
            ++counts[p][(slot.prefix >> shifts[p]) & 0xFF];
        }
    }
    std::vector<Slot> spare(slots.size());
    for (std::size_t p = 0; p < passes; ++p) {
        std::array<std::size_t, 256>& start = counts[p];
        std::size_t sum = 0;
        for (std::size_t& c : start) {
            const std::size_t count = c;
            c = sum;
            sum += count;
        }
        const int shift = shifts[p];
        for (const Slot& slot : slots) {
            spare[start[(slot.prefix >> shift) & 0xFF]++] = slot;
        }
        slots.swap(spare);
    }
}

// The items in the order of their sort keys.
void SortByKeys(const std::vector<ListItem>& items, std::vector<Slot>& slots) {
    const SortKeys keys(items);
    // The items of a module mostly share their first characters ("Icon [", a common
    // name stem): the sort looks at eight key bytes after what they all share, and at
    // the rest only where those are equal. The place of adding decides between equal
    // keys, as a stable sort would.
    std::size_t shared = items.empty() ? 0 : keys.Size(0);
    for (std::size_t i = 1; i < items.size() && shared != 0; ++i) {
        shared = keys.Shared(0, i, shared);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        slots.push_back(Slot{keys.Prefix(i, shared), static_cast<int>(i)});
    }
    SortByPrefix(slots);
    for (auto run = slots.begin(); run != slots.end();) {
        auto end = run + 1;
        while (end != slots.end() && end->prefix == run->prefix) {
            ++end;
        }
        if (end - run > 1) {
            std::stable_sort(run, end, [&](const Slot& a, const Slot& b) {
                return keys.Before(static_cast<std::size_t>(a.index),
                                   static_cast<std::size_t>(b.index), shared);
            });
        }
        run = end;
    }
}

// "Icon [" and one to five digits and "]", as a module lists its numbered groups.
// Such texts are in the order of their digits read as text, which a number in base 11
// holds: each digit one more than its value, 0 where a shorter number has ended
// (the bracket weighs below every digit, so "Icon [1]" is before "Icon [10]").
constexpr std::string_view kNumberedStem = "Icon [";
constexpr std::size_t kMostDigits = 5;

std::optional<std::uint64_t> NumberedTextOrder(std::string_view text) {
    const std::size_t stem = kNumberedStem.size();
    if (text.size() < stem + 2 || text.size() > stem + kMostDigits + 1 || text.back() != ']' ||
        text.substr(0, stem) != kNumberedStem) {
        return std::nullopt;
    }
    const std::string_view digits = text.substr(stem, text.size() - stem - 1);
    std::uint64_t order = 0;
    for (std::size_t i = 0; i < kMostDigits; ++i) {
        std::uint64_t digit = 0;
        if (i < digits.size()) {
            if (digits[i] < '0' || digits[i] > '9') {
                return std::nullopt;
            }
            digit = static_cast<std::uint64_t>(digits[i] - '0') + 1;
        }
        order = order * 11 + digit;
    }
    return order;
}

// The items in the order of their texts when every text is a numbered group's;
// false, with `slots` empty, otherwise.
bool SortNumbered(const std::vector<ListItem>& items, std::vector<Slot>& slots) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto order = NumberedTextOrder(items[i].text);
        if (!order) {
            slots.clear();
            return false;
        }
        slots.push_back(Slot{*order, static_cast<int>(i)});
    }
    SortByPrefix(slots);
    return true;
}

} // namespace

void SortedIconList::Assign(std::vector<ListItem> items) {
    Clear();
    assigned_ = std::move(items);
    std::vector<Slot> slots;
    slots.reserve(assigned_.size());
    if (!SortNumbered(assigned_, slots)) {
        SortByKeys(assigned_, slots);
    }
    added_.resize(slots.size());
    order_.resize(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        added_[i] = slots[i].index;
        order_[i] = &assigned_[static_cast<std::size_t>(slots[i].index)];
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
