#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rinkwright::ui {

class MAINMENU;

// Handlers of MAINMENU's menu items whose work belongs to a subsystem above editing (the
// season tools, the statistics windows). Those subsystems register them when the program
// is put together, so that editing never needs to know them; an item nobody registered
// does nothing.
class MenuHandlers {
public:
    using Handler = std::function<void(MAINMENU&)>;

    // A second handler for the same item replaces the first.
    void Register(std::string item, Handler handler);
    // Null when nothing is registered for `item`.
    const Handler* Find(std::string_view item) const;

private:
    std::vector<std::pair<std::string, Handler>> handlers_;
};

} // namespace rinkwright::ui
