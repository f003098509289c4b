// rinkwright-cli: writes demo leagues, prints a team of a set as the editor loads it, and
// edits, saves and sorts a team without the window. Each subsystem's commands are in a
// table of their own (cli_*.cpp).
#include "rinkwright/tools/cli_common.h"

#include <algorithm>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>
#endif

namespace {

// The arguments as UTF-8. On Windows a narrow main gets them in the ANSI code page, which
// cannot spell every file name, so they are taken from the UTF-16 command line instead.
std::vector<std::string> Arguments(int argc, char** argv) {
#ifdef _WIN32
    (void)argc;
    (void)argv;
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return args;
    }
    for (int i = 0; i < count; ++i) {
        const int bytes =
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(bytes > 0 ? static_cast<std::size_t>(bytes - 1) : 0, '\0');
        if (bytes > 1) {
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), bytes, nullptr, nullptr);
        }
        args.push_back(std::move(arg));
    }
    LocalFree(wide);
    return args;
#else
    return std::vector<std::string>(argv, argv + argc);
#endif
}

} // namespace

int main(int argc, char** argv) {
    using namespace rinkwright::cli;
#ifdef _WIN32
    // Reports written with -o - keep their CR LF line ends, as their files do.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const std::vector<std::string> all = Arguments(argc, argv);
    if (all.size() < 2) {
        return Usage("no command");
    }
    const std::string_view name = all[1];
    std::vector<std::string_view> rest;
    for (std::size_t i = 2; i < all.size(); ++i) {
        if (all[i] == "--complete-default-set") {
            if (i + 1 == all.size()) {
                return Usage("--complete-default-set needs the default set's folder");
            }
            DefaultSetFolderToComplete() = all[++i];
            continue;
        }
        rest.emplace_back(all[i]);
    }
    const auto answered = [] {
        std::cout.flush();
        if (!std::cout) {
            std::cerr << "rinkwright-cli: the help could not be written to standard output\n";
            return 1;
        }
        return 0;
    };
    if (name == "--help" || name == "-h" || (name == "help" && rest.empty())) {
        WriteHelp(std::cout);
        return answered();
    }
    if (name == "--version") {
        std::cout << "rinkwright-cli " RINKWRIGHT_VERSION "\n";
        return answered();
    }
    const Command* command = FindCommand(name == "help" ? rest.front() : name);
    if (command == nullptr) {
        return Usage("unknown command " + std::string(name == "help" ? rest.front() : name));
    }
    const bool wantsHelp = name == "help" || std::any_of(rest.begin(), rest.end(), [](auto a) {
                               return a == "--help" || a == "-h";
                           });
    if (wantsHelp) {
        WriteCommandHelp(std::cout, *command);
        return answered();
    }
    return command->run(rest);
}
