// RunProgram against a child that writes back what it was given: arguments no shell could
// pass unquoted arrive unchanged, both outputs are read in full, and the exit code, the
// folder and a program that is not there are reported.

#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/testing/run_program.h"
#include "rinkwright/testing/set_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rinkwright::testing {
namespace {

namespace fs = std::filesystem;

// The arguments as the child wrote them back: each one ended by a NUL.
std::vector<std::string> Split(const std::string& written) {
    std::vector<std::string> args;
    std::size_t start = 0;
    for (std::size_t end = written.find('\0'); end != std::string::npos;
         end = written.find('\0', start)) {
        args.push_back(written.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(start, written.size()) << "unterminated argument";
    return args;
}

// Each one needs quoting on Windows, or breaks a naive quoting, or leaves ASCII.
const std::vector<std::string> kAwkward = {
    "plain",
    "",
    "two words",
    "tab\there",
    "new\nline",
    "\"",
    "say \"hi\"",
    "\"quoted at both ends\"",
    "back\\slash",
    "trailing\\",
    "trailing two\\\\",
    "C:\\Program Files\\",
    "\\\"",
    "a\\\\\"b",
    "\\\\server\\share\\",
    "it's",
    "*.db ?x",
    "$HOME `x` %PATH% ^& | < > ;",
    "équipe-Ærø",
    "图标 文件.ico",
    "🏒 hockey", // outside the BMP: a surrogate pair in UTF-16
    " ",
};

TEST(QuoteWindowsArgument, SpellsEachArgumentForTheRuntimesParsing) {
    struct Case {
        const char* arg;
        const char* spelled;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"tab\there", "\"tab\there\""},
        {"a\"b", "\"a\\\"b\""},       // a"b      -> "a\"b"
        {"a\\b", "a\\b"},             // a\b      -> a\b
        {"a\\\\b c", "\"a\\\\b c\""}, // backslashes before a letter stay
        {"a\\\"b", "\"a\\\\\\\"b\""}, // a\"b     -> "a\\\"b"
        {"end\\", "end\\"},           // no quotes around it: as it is
        {"end \\", "\"end \\\\\""},   // before the closing quote: doubled
        {"C:\\Program Files\\", "\"C:\\Program Files\\\\\""},
        {"équipe", "équipe"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuoteWindowsArgument(c.arg), c.spelled) << c.arg;
    }
}

TEST(RunProgram, AwkwardArgumentsArriveUnchanged) {
    // All at once, and each alone: an empty or a quoted argument first, last or by itself
    // is where a command line goes wrong.
    std::vector<std::vector<std::string>> runs = {kAwkward};
    for (const std::string& arg : kAwkward) {
        runs.push_back({arg});
    }
    runs.push_back({"", ""});
    for (const auto& args : runs) {
        SCOPED_TRACE(args.size() == 1 ? "[" + args[0] + "]" : "all");
        const ProgramRun run = RunProgram(PathFromUtf8(ECHO_ARGS), args);
        ASSERT_EQ(run.failure, "");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(Split(run.out), args);
        EXPECT_EQ(Split(run.err), args); // on Windows: CommandLineToArgvW's reading
    }
}

TEST(RunProgram, ReadsBothOutputsInFullWithTheExitCode) {
    // Far more than a pipe holds, on both at once: reading one to its end before the other
    // would never finish.
    const ProgramRun run = RunProgram(PathFromUtf8(ECHO_ARGS), {"--flood", "1000000", "7"});
    ASSERT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 7);
    EXPECT_EQ(run.out, std::string(1000000, 'o'));
    EXPECT_EQ(run.err, std::string(1000000, 'e'));
}

TEST(RunProgram, RunsInTheFolderItIsGiven) {
    TempDir dir;
    const fs::path folder = dir.path() / PathFromUtf8("dossier équipe");
    fs::create_directories(folder);
    const ProgramRun run = RunProgram(PathFromUtf8(ECHO_ARGS), {"--where"}, folder);
    ASSERT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(fs::equivalent(PathFromUtf8(run.out), folder)) << run.out;
    // Without a folder, the caller's.
    const ProgramRun here = RunProgram(PathFromUtf8(ECHO_ARGS), {"--where"});
    EXPECT_TRUE(fs::equivalent(PathFromUtf8(here.out), fs::current_path())) << here.out;
}

TEST(RunProgram, AProgramThatIsNotThereIsAFailureNotAnExitCode) {
    TempDir dir;
    const ProgramRun run = RunProgram(dir.path() / "no-such-program", {"x"});
    EXPECT_NE(run.failure, "");
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_EQ(run.out, "");
}

TEST(PrintedText, TakesTheSystemsLineEndsAway) {
#ifdef _WIN32
    EXPECT_EQ(PrintedText("a\r\nb\r\n\r\r\n"), "a\nb\n\r\n");
#else
    EXPECT_EQ(PrintedText("a\r\nb\n"), "a\r\nb\n");
#endif
}

} // namespace
} // namespace rinkwright::testing
