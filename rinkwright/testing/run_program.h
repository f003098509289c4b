#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Starts a program the way a user's shell would, but without a shell: the arguments reach
// it as they are, whatever spaces, quotes or letters they hold, on POSIX and on Windows.
namespace rinkwright::testing {

struct ProgramRun {
    int exitCode = -1;   // -1 when it did not start or did not end by itself (a signal)
    std::string out;     // what it wrote to standard output, byte for byte
    std::string err;     // and to standard error
    std::string failure; // why it did not start or did not end by itself; empty otherwise
};

// Runs `program` with `args` (UTF-8; the program's own name is put before them) in the
// folder `cwd` (the caller's when empty), with an empty standard input, and waits for it.
// Both outputs are read as they come, so a program that fills one while the other is being
// read does not stall. A relative `program` is taken from the caller's folder.
ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& cwd = {});

// One argument as a Windows command line spells it so that the C runtime's parsing (and
// CommandLineToArgvW) gives it back unchanged: bare when it can be, otherwise in quotes,
// with the backslashes before a quote or before the closing quote doubled.
std::string QuoteWindowsArgument(std::string_view arg);

// What a program printed in text mode with the line ends of Windows ("\r\n") made "\n";
// on POSIX the text as it is.
std::string PrintedText(std::string_view text);

} // namespace rinkwright::testing
