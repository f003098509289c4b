/*
 * Holds the menu handlers in a vector searched from the front, with one entry for each item name,
 * which `MainMenuView::Registered` looks up and runs.
 */
#include "rinkwright/editing/menu_handlers.h"

#include <algorithm>

namespace rinkwright::ui {

void MenuHandlers::Register(std::string item, Handler handler) {
    const auto known = std::find_if(handlers_.begin(), handlers_.end(),
                                    [&](const auto& entry) { return entry.first == item; });
    if (known != handlers_.end()) {
        known->second = std::move(handler);
        return;
    }
    handlers_.emplace_back(std::move(item), std::move(handler));
}

const MenuHandlers::Handler* MenuHandlers::Find(std::string_view item) const {
    const auto known = std::find_if(handlers_.begin(), handlers_.end(),
                                    [&](const auto& entry) { return entry.first == item; });
    // An entry holding an empty `std::function` counts as unregistered, since calling one would
    // throw `std::bad_function_call`.
    return known != handlers_.end() && known->second ? &known->second : nullptr;
}

} // namespace rinkwright::ui
