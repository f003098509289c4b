// carvel-cli's command forms as its help lists them.
#include "carvel/tools/cli_usage.h"
#include "command_pages.h"

#include <string>

DocumentedProgram DocumentedCommands() {
    DocumentedProgram program{"carvel-cli", {}};
    for (const auto& form : carvel::cli::CommandForms()) {
        program.commands.push_back({std::string(form.usage), std::string(form.summary)});
    }
    return program;
}
