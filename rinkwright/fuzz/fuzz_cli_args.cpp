// rinkwright-cli's argument reading, for every command in its tables: a command (or a name
// that is none) and arguments built from its usage line (options, KEYFILE, FILE, DIR,
// numbers, fields), with words left out, swapped for other commands' words, numbers or
// text from the input, or added, run on a real set on disk. A run ends with 0, 1 or 2,
// and a run refused for its arguments (2) has changed nothing: every file of the set is
// as it was and no file was made. After each input the set is put back.
//
// Nothing is written outside the scratch folder: the command runs in it, so relative
// names land there, text from the input holds no separator or drive and is never "..",
// and the only absolute paths are the set's.
#include "rinkwright/editing/field_names.h"
#include "rinkwright/fuzz/fuzz_target.h"
#include "rinkwright/tools/cli_common.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <system_error>

namespace rinkwright::fuzz {
namespace {

namespace fs = std::filesystem;

// One word of a usage line: optional when it stands in brackets, any of its
// alternatives ("1|2"), repeated when it ends in "...".
struct UsageWord {
    std::vector<std::string> alternatives;
    bool optional = false;
    bool repeats = false;
};

std::vector<UsageWord> UsageOf(const cli::Command& command) {
    std::vector<UsageWord> words;
    std::istringstream usage{std::string(command.usage)};
    std::string word;
    int depth = 0;
    bool first = true;
    while (usage >> word) {
        UsageWord w;
        w.optional = depth > 0 || word.starts_with('[');
        depth += static_cast<int>(std::count(word.begin(), word.end(), '[')) -
                 static_cast<int>(std::count(word.begin(), word.end(), ']'));
        std::erase_if(word, [](char c) { return c == '[' || c == ']'; });
        if (word.ends_with("...")) {
            word.resize(word.size() - 3);
            w.repeats = true;
        }
        std::istringstream alternatives(word);
        std::string one;
        while (std::getline(alternatives, one, '|')) {
            w.alternatives.push_back(one);
        }
        if (first && word == command.name) {
            first = false; // the command's own name
            continue;
        }
        first = false;
        if (!w.alternatives.empty()) {
            words.push_back(std::move(w));
        }
    }
    return words;
}

// Every word of every usage line, as one list.
std::vector<std::string> AllUsageWords() {
    std::vector<std::string> all;
    for (const auto table : cli::CommandTables()) {
        for (const cli::Command& command : table) {
            for (const UsageWord& w : UsageOf(command)) {
                for (const std::string& one : w.alternatives) {
                    if (std::find(all.begin(), all.end(), one) == all.end()) {
                        all.push_back(one);
                    }
                }
            }
        }
    }
    return all;
}

struct KnownCommand {
    const cli::Command* command;
    std::vector<UsageWord> usage;
};

const std::vector<KnownCommand>& Commands() {
    static const auto commands = [] {
        std::vector<KnownCommand> all;
        for (const auto table : cli::CommandTables()) {
            for (const cli::Command& command : table) {
                all.push_back({&command, UsageOf(command)});
            }
        }
        return all;
    }();
    return commands;
}

std::map<std::string, Bytes> ReadTree(const fs::path& root) {
    std::map<std::string, Bytes> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).generic_string();
        if (!entry.is_regular_file()) {
            tree[name + "/"];
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        tree[name] = Bytes(std::istreambuf_iterator<char>(in), {});
    }
    return tree;
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    Require(static_cast<bool>(out), "the scratch set is written: " + path.string());
}

// The scratch folder with the league in set/, made once a process; removed at its end.
struct Scratch {
    fs::path root;
    fs::path keyFile;
    std::map<std::string, Bytes> pristine; // the folder's tree as each input starts

    Scratch() {
        std::random_device random;
        for (int tries = 0; root.empty(); ++tries) {
            Require(tries < 100, "a scratch folder is made");
            const fs::path folder =
                fs::temp_directory_path() / ("rinkwright-cli-fuzz-" + std::to_string(random()));
            if (fs::create_directory(folder)) {
                root = folder;
            }
        }
        fs::create_directory(root / "set");
        for (const auto& [kind, bytes] : League()) {
            WriteFile(root / "set" / (std::string(kSetPrefix) + SetFileName(kind)), bytes);
        }
        keyFile = root / "set" / (std::string(kSetPrefix) + SetFileName(SetFile::Key));
        pristine = ReadTree(root);
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    static Scratch& Get() {
        static Scratch scratch;
        return scratch;
    }

    // Puts the folder back as it was; what changed, as the tree was after the run.
    void PutBack(const std::map<std::string, Bytes>& now) const {
        for (const auto& [name, bytes] : now) {
            if (pristine.count(name) == 0) {
                std::error_code ignored;
                fs::remove_all(root / name, ignored);
            }
        }
        for (const auto& [name, bytes] : pristine) {
            const auto it = now.find(name);
            if (name.ends_with("/")) {
                fs::create_directories(root / name);
            } else if (it == now.end() || it->second != bytes) {
                fs::permissions(root / name, fs::perms::owner_read | fs::perms::owner_write,
                                fs::perm_options::add);
                WriteFile(root / name, bytes);
            }
        }
    }
};

// Text from the input that names nothing outside the folder it runs in: no separator, no
// drive, never "..".
std::string FreeText(FuzzedDataProvider& input) {
    std::string text = input.ConsumeRandomLengthString(24);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '/' || c == '\\' || c == ':'; }, '_');
    std::erase(text, '\0');
    return text == ".." ? "_.." : text;
}

bool Placeholder(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || c == ',' || c == '.';
    });
}

// Half the time one that names a team, else one about any line, game or count.
std::string Number(FuzzedDataProvider& input) {
    return std::to_string(input.ConsumeBool() ? input.ConsumeIntegralInRange(0, 27)
                                              : input.ConsumeIntegralInRange(-3, 100));
}

// What a usage word stands for: the set's key file for KEYFILE, a name in the scratch
// folder for FILE and DIR, a number for one letter (T, L, N, ...), a list of numbers for
// "L,", a field's name or number for FIELD=, text for the rest of the capitals.
std::string Fill(FuzzedDataProvider& input, const std::string& word, const Scratch& scratch) {
    if (const auto eq = word.find('='); eq != std::string::npos) {
        std::string left = word.substr(0, eq);
        if (left == "FIELD") {
            const int field = input.ConsumeIntegralInRange(0, 80);
            left = input.ConsumeBool() ? std::to_string(field)
                                       : FieldLabel(field, input.ConsumeBool());
        }
        return left + "=" + (input.ConsumeBool() ? Number(input) : FreeText(input));
    }
    if (!Placeholder(word)) {
        return word;
    }
    if (word == "KEYFILE") {
        return scratch.keyFile.string();
    }
    if (word == "FILE" || word == "DIR") {
        return input.ConsumeBool() ? "out" : "sub/out"; // in the scratch folder
    }
    if (word.size() == 1) {
        return Number(input);
    }
    if (word.find(',') != std::string::npos) {
        std::string list = Number(input);
        for (int more = input.ConsumeIntegralInRange(0, 3); more > 0; --more) {
            list += "," + Number(input);
        }
        return list;
    }
    return FreeText(input);
}

// The command's usage, word by word, each as it says or, as the input picks, left out,
// or put in as any other word of any usage, a number or text; then a few words more.
std::vector<std::string> Arguments(FuzzedDataProvider& input, const std::vector<UsageWord>& usage,
                                   const std::vector<std::string>& everyWord,
                                   const Scratch& scratch) {
    const auto Other = [&]() -> std::string {
        switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0:
            return Number(input);
        case 1:
            return FreeText(input);
        default:
            return Fill(
                input,
                everyWord[input.ConsumeIntegralInRange<std::size_t>(0, everyWord.size() - 1)],
                scratch);
        }
    };
    std::vector<std::string> args;
    for (const UsageWord& w : usage) {
        const int times = w.repeats ? input.ConsumeIntegralInRange(1, 3) : 1;
        for (int k = 0; k < times; ++k) {
            switch (input.ConsumeIntegralInRange(0, 7)) {
            case 0:
                break; // left out
            case 1:
                args.push_back(Other());
                break;
            default:
                if (!w.optional || input.ConsumeBool()) {
                    args.push_back(Fill(input,
                                        w.alternatives[input.ConsumeIntegralInRange<std::size_t>(
                                            0, w.alternatives.size() - 1)],
                                        scratch));
                }
                break;
            }
        }
    }
    for (int more = input.ConsumeIntegralInRange(0, 2); more > 0; --more) {
        args.insert(args.begin() + input.ConsumeIntegralInRange<std::ptrdiff_t>(
                                       0, static_cast<std::ptrdiff_t>(args.size())),
                    Other());
    }
    return args;
}

// The command's output and messages, kept from the terminal and the fuzzer's log.
class Silence {
public:
    Silence() : out_(std::cout.rdbuf(&sink_)), err_(std::cerr.rdbuf(&sink_)) {}
    ~Silence() {
        std::cout.rdbuf(out_);
        std::cerr.rdbuf(err_);
    }
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;

private:
    struct Sink final : std::streambuf {
        int overflow(int c) override { return c == traits_type::eof() ? 0 : c; }
        std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    } sink_;
    std::streambuf* out_;
    std::streambuf* err_;
};

// Runs in the scratch folder and comes back, however the command ends.
class InFolder {
public:
    explicit InFolder(const fs::path& folder) : back_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~InFolder() { fs::current_path(back_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path back_;
};

} // namespace

Outcome RunTarget(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::string> everyWord = AllUsageWords();
    const Scratch& scratch = Scratch::Get();
    FuzzedDataProvider input(data, size);

    const auto& commands = Commands();
    const std::size_t pick = input.ConsumeIntegralInRange<std::size_t>(0, commands.size());
    const std::string name =
        pick < commands.size() ? std::string(commands[pick].command->name) : FreeText(input);
    const std::vector<std::string> args =
        Arguments(input, pick < commands.size() ? commands[pick].usage : std::vector<UsageWord>{},
                  everyWord, scratch);
    const std::vector<std::string_view> views(args.begin(), args.end());

    int code = 2;
    {
        const Silence silence;
        const InFolder in(scratch.root);
        code = pick < commands.size() ? commands[pick].command->run(views)
                                      : cli::Usage("unknown command " + name);
    }
    const auto after = ReadTree(scratch.root);
    std::string line = name;
    for (const std::string& a : args) {
        line += " " + a;
    }
    Require(code >= 0 && code <= 2, line + ": ends with 0, 1 or 2, not " + std::to_string(code));
    if (code == 2) {
        Require(after == scratch.pristine,
                line + ": refused for its arguments, and the set and the folder are as they were");
    }
    scratch.PutBack(after);
    return {{line, code == 0 ? Ok() : Fail("exit " + std::to_string(code))}};
}

} // namespace rinkwright::fuzz
