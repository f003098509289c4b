/*
 * Cuts names out of the fixed team table; DisplayName and Abbreviation both start from Entry, so a
 * number outside 1..28 gives empty text from them too.
 */
#include "rinkwright/editing/player_table.h"

namespace rinkwright {

std::string_view TeamNameTable::Entry(int entry) {
    if (entry < 1 || entry > static_cast<int>(kEntries.size())) {
        return {};
    }
    return kEntries[static_cast<std::size_t>(entry - 1)];
}

std::string_view TeamNameTable::DisplayName(int entry) {
    const std::string_view e = Entry(entry);
    // The length test matters for that empty text, where substr(4) would throw.
    return e.size() > 4 ? e.substr(4) : std::string_view{};
}

std::string_view TeamNameTable::Abbreviation(int entry) {
    std::string_view e = Entry(entry).substr(0, 3);
    while (!e.empty() && e.back() == ' ') {
        e.remove_suffix(1);
    }
    return e;
}

} // namespace rinkwright
