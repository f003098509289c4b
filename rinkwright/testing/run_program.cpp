#include "rinkwright/testing/run_program.h"

#include "rinkwright/frame/records/path_text.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace rinkwright::testing {

std::string QuoteWindowsArgument(std::string_view arg) {
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos) {
        return std::string(arg);
    }
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them; then each one is doubled
        // and the quote itself escaped.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        quoted += c;
        backslashes = 0;
    }
    // The closing quote follows the trailing backslashes: they are doubled too.
    quoted.append(2 * backslashes, '\\');
    return quoted + "\"";
}

std::string PrintedText(std::string_view text) {
#ifdef _WIN32
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            lines += text[i];
        }
    }
    return lines;
#else
    return std::string(text);
#endif
}

#ifdef _WIN32

namespace {

std::string SystemMessage(const char* what) {
    return std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")";
}

std::wstring Utf16(const std::string& utf8) {
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                          static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(units > 0 ? static_cast<std::size_t>(units) : 0, L'\0');
    if (units > 0) {
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                            static_cast<int>(utf8.size()), wide.data(), units);
    }
    return wide;
}

void ReadAll(HANDLE from, std::string& into) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        into.append(buffer, got);
    }
}

// Inheritable handles are made, given to CreateProcessW and closed in the parent under
// this lock: a child started at the same moment by another thread would otherwise inherit
// this one's pipe ends and keep them open until it ends.
std::mutex& StartingChildren() {
    static std::mutex starting;
    return starting;
}

} // namespace

ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& cwd) {
    ProgramRun run;
    const std::wstring exe = std::filesystem::absolute(program).wstring();
    // The program's own name is parsed by other rules (no escapes, quotes only group), and
    // a Windows file name cannot hold a quote.
    std::string line = "\"" + Utf8FromPath(exe) + "\"";
    for (const std::string& arg : args) {
        line += " " + QuoteWindowsArgument(arg);
    }
    std::wstring commandLine = Utf16(line);
    if (commandLine.empty()) {
        run.failure = "the arguments are not UTF-8";
        return run;
    }
    const std::wstring folder =
        cwd.empty() ? std::wstring() : std::filesystem::absolute(cwd).wstring();

    HANDLE outRead = nullptr;
    HANDLE errRead = nullptr;
    PROCESS_INFORMATION process{};
    {
        const std::lock_guard<std::mutex> lock(StartingChildren());
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE outWrite = nullptr;
        HANDLE errWrite = nullptr;
        if (!CreatePipe(&outRead, &outWrite, &inherit, 0)) {
            run.failure = SystemMessage("CreatePipe");
            return run;
        }
        if (!CreatePipe(&errRead, &errWrite, &inherit, 0)) {
            run.failure = SystemMessage("CreatePipe");
            CloseHandle(outRead);
            CloseHandle(outWrite);
            return run;
        }
        SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
        HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherit, OPEN_EXISTING, 0, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = outWrite;
        startup.hStdError = errWrite;
        // Under a busy parallel CTest run Wine 8 now and then loses a new process inside its
        // own start-up: the process ends before it reports itself ready, which is before the
        // program's entry point, and CreateProcessW says ERROR_INTERNAL_ERROR. Nothing of the
        // program ran, so it is started again.
        BOOL started = FALSE;
        for (int attempt = 1; attempt <= 5; ++attempt) {
            started = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                     CREATE_UNICODE_ENVIRONMENT, nullptr,
                                     folder.empty() ? nullptr : folder.c_str(), &startup, &process);
            if (started || GetLastError() != ERROR_INTERNAL_ERROR) {
                break;
            }
            std::fprintf(stderr,
                         "RunProgram: CreateProcessW failed with ERROR_INTERNAL_ERROR "
                         "(attempt %d), starting it again\n",
                         attempt);
            Sleep(200);
        }
        if (!started) {
            run.failure = SystemMessage("CreateProcessW");
        }
        CloseHandle(outWrite);
        CloseHandle(errWrite);
        if (input != INVALID_HANDLE_VALUE) {
            CloseHandle(input);
        }
    }
    if (run.failure.empty()) {
        // One reader a pipe: a child that fills standard error while nothing reads it
        // would wait for ever with standard output still open.
        std::thread errReader(ReadAll, errRead, std::ref(run.err));
        ReadAll(outRead, run.out);
        errReader.join();
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code)) {
            run.exitCode = static_cast<int>(code);
        } else {
            run.failure = SystemMessage("GetExitCodeProcess");
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    return run;
}

#else

namespace {

struct Pipe {
    int readEnd = -1;
    int writeEnd = -1;
    // Close-on-exec, so that a child another thread starts meanwhile does not keep them.
    bool Open() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            return false;
        }
        readEnd = ends[0];
        writeEnd = ends[1];
        return true;
    }
    void Close() {
        for (int* fd : {&readEnd, &writeEnd}) {
            if (*fd >= 0) {
                close(*fd);
                *fd = -1;
            }
        }
    }
};

std::string SystemMessage(const char* what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

// Reads both pipes until each is at its end, whichever the child writes first.
void ReadBoth(int out, int err, ProgramRun& run) {
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* into[2] = {&run.out, &run.err};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            run.failure = SystemMessage("poll", errno);
            return;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& cwd) {
    ProgramRun run;
    // Everything the child needs is made before the fork: between fork and exec a child of
    // a threaded program may only make async-signal-safe calls.
    const std::string exe = std::filesystem::absolute(program).string();
    const std::string folder = cwd.string();
    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    words.push_back(exe);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    Pipe out;
    Pipe err;
    Pipe exec; // the child's errno when exec fails; closed unwritten by a successful exec
    if (!out.Open() || !err.Open() || !exec.Open()) {
        run.failure = SystemMessage("pipe2", errno);
        out.Close();
        err.Close();
        exec.Close();
        return run;
    }
    const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t child = fork();
    if (child == 0) {
        int error = 0;
        if ((input >= 0 && dup2(input, STDIN_FILENO) < 0) ||
            dup2(out.writeEnd, STDOUT_FILENO) < 0 || dup2(err.writeEnd, STDERR_FILENO) < 0 ||
            (!folder.empty() && chdir(folder.c_str()) != 0)) {
            error = errno;
        } else {
            execv(argv[0], argv.data());
            error = errno;
        }
        [[maybe_unused]] const ssize_t ignored = write(exec.writeEnd, &error, sizeof error);
        _exit(127);
    }
    const int forkError = errno;
    if (input >= 0) {
        close(input);
    }
    close(out.writeEnd);
    out.writeEnd = -1;
    close(err.writeEnd);
    err.writeEnd = -1;
    close(exec.writeEnd);
    exec.writeEnd = -1;
    if (child < 0) {
        run.failure = SystemMessage("fork", forkError);
    } else {
        int error = 0;
        ssize_t got = 0;
        do {
            got = read(exec.readEnd, &error, sizeof error);
        } while (got < 0 && errno == EINTR);
        if (got == static_cast<ssize_t>(sizeof error)) {
            run.failure = SystemMessage("starting the program", error);
        }
        ReadBoth(out.readEnd, err.readEnd, run);
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (run.failure.empty()) {
            if (WIFEXITED(status)) {
                run.exitCode = WEXITSTATUS(status);
            } else {
                run.failure = "ended by signal " + std::to_string(WTERMSIG(status));
            }
        }
    }
    out.Close();
    err.Close();
    exec.Close();
    return run;
}

#endif

} // namespace rinkwright::testing
