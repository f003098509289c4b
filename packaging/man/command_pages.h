#pragma once

// What the manual page and the README say about a command-line program's commands, taken
// from the program's own command table, so that the three cannot drift apart.
#include <string>
#include <vector>

struct DocumentedCommand {
    std::string usage;   // after the program's name, on one line
    std::string summary; // a sentence or two
};

struct DocumentedProgram {
    std::string name;
    std::vector<DocumentedCommand> commands;
};

// Defined beside the generator of each program, from that program's table.
DocumentedProgram DocumentedCommands();
