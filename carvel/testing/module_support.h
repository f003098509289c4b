// Stand-ins shared by the module tests: a sorted list box and helpers to open built
// modules.
#pragma once

#include "carvel/modules/module_internal.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace carvel::test {

// Sorts as text like the dialog's list box and keeps each item's key with its item.
class SortedList final : public IGroupIconList {
public:
    struct Item {
        std::string text;
        std::optional<GroupKey> key;
    };
    int AddString(const std::string& text) override {
        const auto at =
            std::upper_bound(items.begin(), items.end(), text,
                             [](const std::string& t, const Item& i) { return t < i.text; });
        const auto index = at - items.begin();
        items.insert(at, Item{text, std::nullopt});
        return static_cast<int>(index);
    }
    void SetItemKey(int index, const GroupKey& key) override {
        items.at(static_cast<std::size_t>(index)).key = key;
    }
    std::vector<Item> items;
};

inline std::unique_ptr<ModuleFile> OpenOrFail(Bytes bytes) {
    auto opened = OpenModuleFromBytes(std::move(bytes));
    if (auto* failure = (opened ? nullptr : &opened.error())) {
        ADD_FAILURE() << "module refused: " << failure->detail;
        return nullptr;
    }
    return std::move((opened).value());
}

inline std::string WriteTempModule(const std::string& name, const Bytes& bytes) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline GroupKey Id(std::uint16_t id) {
    return GroupKey{id};
}
inline GroupKey Name(std::u16string name) {
    return GroupKey{std::move(name)};
}

} // namespace carvel::test
