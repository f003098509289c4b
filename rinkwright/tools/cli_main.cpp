// rinkwright-cli: writes demo leagues, prints a team of a set as the editor loads it, and
// edits, saves and sorts a team without the window. Each subsystem's commands are in a
// table of their own (cli_*.cpp).
#include "rinkwright/tools/cli_common.h"

#include <string>

int main(int argc, char** argv) {
    using namespace rinkwright::cli;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) {
        return Usage("no command");
    }
    const std::vector<std::string_view> rest(args.begin() + 1, args.end());
    for (const auto table : CommandTables()) {
        for (const Command& command : table) {
            if (command.name == args[0]) {
                return command.run(rest);
            }
        }
    }
    return Usage("unknown command " + std::string(args[0]));
}
