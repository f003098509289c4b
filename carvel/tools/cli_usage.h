#pragma once

// carvel-cli's command table: every form of its command line with what it does. The help,
// the usage printed on a bad command line, the manual page and the README's command list
// are all written from it.
#include <ostream>
#include <span>
#include <string_view>

namespace carvel::cli {

struct CommandForm {
    std::string_view name;    // the first argument: list, extract
    std::string_view usage;   // after the program's name, on one line
    std::string_view summary; // a sentence or two
};

std::span<const CommandForm> CommandForms();

// The usage lines alone (after a bad command line), or with what each form does (--help).
void WriteUsage(std::ostream& out, bool withSummaries);

} // namespace carvel::cli
