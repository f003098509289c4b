#include "rinkwright/editing/field_names.h"

#include "rinkwright/editing/player_table.h"

#include <array>
#include <string>

namespace rinkwright {
namespace {

struct Named {
    std::string_view name; // lower case, no separators
    int skater;            // -1: not a skater's field
    int goalie;            // -1: not a goalie's field
};

constexpr std::array<Named, 33> kNames = {{
    {"team", 1, 1},
    {"number", 2, 2},
    {"position", 3, 3},
    {"height", 4, 4},
    {"weight", 5, 5},
    {"status", 6, 6},
    {"injury", 7, 7},
    {"shoots", 8, -1},
    {"catches", -1, 8},
    {"hand", 8, 8},
    {"speed", 9, 14},
    {"gloveleft", -1, 9},
    {"agility", 10, 15},
    {"gloveright", -1, 10},
    {"stickleft", -1, 11},
    {"shotpower", 12, -1},
    {"stickright", -1, 12},
    {"checking", 13, -1},
    {"stickhandling", 14, -1},
    {"accuracy", 15, -1},
    {"injurykind", 16, 16},
    {"passing", 17, -1},
    {"offense", 18, 18},
    {"defense", 19, 19},
    {"aggression", 20, -1},
    {"endurance", 21, -1},
    {"bias", 22, -1},
    {"experience", 23, 23},
    {"puckcontrol", -1, 24},
    {"faceoffs", 27, -1},
    {"fighting", 28, -1},
    {"returngame", 7, 7},
    {"jersey", 2, 2},
}};

} // namespace

std::optional<int> FieldByName(std::string_view name, bool goalie) {
    if (!name.empty() && name.size() <= 2 &&
        name.find_first_not_of("0123456789") == std::string_view::npos) {
        const int n = std::stoi(std::string(name));
        if (n < kIntegerFields) {
            return n;
        }
        return std::nullopt;
    }
    std::string key;
    for (char c : name) {
        if (c == ' ' || c == '-' || c == '_') {
            continue;
        }
        key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    for (const Named& n : kNames) {
        if (n.name == key) {
            const int f = goalie ? n.goalie : n.skater;
            if (f < 0) {
                return std::nullopt;
            }
            return f;
        }
    }
    return std::nullopt;
}

} // namespace rinkwright
