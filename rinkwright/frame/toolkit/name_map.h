#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rinkwright::ui {

// Controls are looked up by name for every entry a display round trip touches, hundreds
// per player shown; a hash finds one with a single comparison of names.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
        return std::hash<std::string_view>{}(name);
    }
};

// Looked up by std::string_view without making a string.
template <typename T> using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

} // namespace rinkwright::ui
