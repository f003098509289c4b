// A child for the tests of RunProgram: writes back the arguments it was given, each one
// ended by a NUL byte, on standard output and standard error. On Windows, standard output
// holds them as the C runtime parsed the command line and standard error as
// CommandLineToArgvW did (rinkwright-cli's way), so both readings are checked.
//   echo_args --flood BYTES CODE   BYTES on each output, interleaved, then exit CODE
//   echo_args --where              the current folder as UTF-8
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>
#endif

namespace {

void WriteArgs(std::FILE* to, const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        std::fwrite(arg.data(), 1, arg.size(), to);
        std::fputc('\0', to);
    }
    std::fflush(to);
}

int Run(const std::vector<std::string>& args, const std::vector<std::string>& otherReading) {
    if (args.size() == 3 && args[0] == "--flood") {
        const long bytes = std::strtol(args[1].c_str(), nullptr, 10);
        // Small writes to each in turn, so that each pipe fills while the other is read.
        const std::string out(512, 'o');
        const std::string err(512, 'e');
        for (long done = 0; done < bytes; done += 512) {
            const std::size_t n = static_cast<std::size_t>(std::min(512L, bytes - done));
            std::fwrite(out.data(), 1, n, stdout);
            std::fwrite(err.data(), 1, n, stderr);
        }
        std::fflush(stdout);
        return std::atoi(args[2].c_str());
    }
    if (args.size() == 1 && args[0] == "--where") {
        const std::u8string here = std::filesystem::current_path().u8string();
        std::fwrite(here.data(), 1, here.size(), stdout);
        return 0;
    }
    WriteArgs(stdout, args);
    WriteArgs(stderr, otherReading);
    return 0;
}

#ifdef _WIN32
std::string Utf8(const wchar_t* wide) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(bytes > 0 ? static_cast<std::size_t>(bytes - 1) : 0, '\0');
    if (bytes > 1) {
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), bytes, nullptr, nullptr);
    }
    return text;
}
#endif

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> runtime;
    for (int i = 1; i < argc; ++i) {
        runtime.push_back(Utf8(argv[i]));
    }
    std::vector<std::string> shell;
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) {
            shell.push_back(Utf8(wide[i]));
        }
        LocalFree(wide);
    }
    return Run(runtime, shell);
}
#else
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return Run(args, args);
}
#endif
