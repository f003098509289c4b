// rinkwright-cli's commands as its help lists them.
#include "command_pages.h"
#include "rinkwright/tools/cli_common.h"

// Flattens the command tables into one list, keeping the tables' order and the order within each,
// so the documents follow both.
DocumentedProgram DocumentedCommands() {
    DocumentedProgram program{"rinkwright-cli", {}};
    for (const auto table : rinkwright::cli::CommandTables()) {
        for (const auto& command : table) {
            program.commands.push_back({std::string(command.usage), std::string(command.summary)});
        }
    }
    return program;
}
