// carvel-cli's arguments and the names of what it extracts. The input is the command line
// (arguments separated by NUL bytes, after the program's name), then two NUL bytes, then
// the file the line names. The line goes through the program's own reading; a line it
// takes is carried out as `extract` would, into a scratch folder instead of its -o, with
// the file saved under the name FILE gives it there (its extension picks the reader).
//
// What must hold: an accepted line is a `list` of the files it names or an `extract` with an
// output; every item gets one output name, safe on every file system (no separator, control
// or reserved character, never "." or "..", never a name Windows keeps for a device), no two
// of them the same once case is folded; and what an extraction writes is exactly those
// names, each of them when it succeeds.
#define CARVEL_CLI_NO_MAIN
#include "../tools/cli.cpp"

#include <algorithm>
#include <fstream>
#include <random>
#include <set>

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
    std::abort();
}
void Require(bool holds, const std::string& what) {
    if (!holds) {
        Broken(what);
    }
}

// in/ for the file the line names, out/ for what it writes; removed at the end.
struct Scratch {
    fs::path root;
    Scratch() {
        std::random_device random;
        for (int tries = 0; root.empty(); ++tries) {
            Require(tries < 100, "a scratch folder is made");
            const fs::path folder =
                fs::temp_directory_path() / ("carvel-cli-fuzz-" + std::to_string(random()));
            if (fs::create_directory(folder)) {
                root = folder;
            }
        }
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
    void Empty() const {
        std::error_code ignored;
        fs::remove_all(root / "in", ignored);
        fs::remove_all(root / "out", ignored);
        fs::create_directory(root / "in");
        fs::create_directory(root / "out");
    }
};

// The command's messages, kept from the fuzzer's log.
class Silence {
public:
    Silence() : err_(std::cerr.rdbuf(&sink_)) {}
    ~Silence() { std::cerr.rdbuf(err_); }
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;

private:
    struct Sink final : std::streambuf {
        int overflow(int c) override { return c == traits_type::eof() ? 0 : c; }
        std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    } sink_;
    std::streambuf* err_;
};

void CheckName(const std::string& name) {
    Require(!name.empty() && name != "." && name != "..", "a name: '" + name + "'");
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        Require(u >= 0x20 && std::string_view("/\\:*?\"<>|").find(c) == std::string_view::npos,
                "a name without separators, control or reserved characters: '" + name + "'");
    }
    // Its files, NAME.ico and NAME-N.png, must not be a device on Windows either.
    Require(!IsWindowsDeviceName(name + ".ico"),
            "a name Windows keeps for a device: '" + name + "'");
}

// The last part of `text` as a file name of its own, byte for byte where the system takes
// it (in a folder of the scratch's), else `fallback`.
std::string LocalName(const std::string& text, const std::string& fallback) {
    const std::string name = Utf8FromPath(PathFromUtf8(text).filename());
    return name.empty() || name == "." || name == ".." || name.size() > 200 ? fallback : name;
}

// Case folded as a case-insensitive file system compares names (ASCII letters).
std::string Folded(std::string name) {
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name;
}

std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(Utf8FromPath(entry.path().filename()));
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Scratch& scratch = Scratch::Get();
    scratch.Empty();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Up to the first two NUL bytes, or all of it.
    const std::size_t found = bytes.find(std::string_view("\0\0", 2));
    const std::size_t split = found == std::string_view::npos ? bytes.size() : found;
    std::vector<std::string> argv{"carvel-cli"};
    for (std::size_t at = 0; at < split && argv.size() < 12;) {
        const std::size_t nul = bytes.find('\0', at);
        const std::size_t end = nul < split ? nul : split;
        argv.emplace_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    const auto args = Parse(argv);
    if (!args) {
        return 0;
    }
    Require(args->command == "list" || args->command == "extract",
            "an accepted line is a listing or an extraction");
    Require(!args->files.empty() && args->file == args->files.front(),
            "an accepted line names the files it works on");
    for (const std::string& named : args->files) {
        Require(std::find(argv.begin() + 2, argv.end(), named) != argv.end(),
                "every file it works on is one the line gives");
    }
    Require(args->command == "list" || args->all ||
                (args->files.size() == 1 && !args->recursive && !args->cursors),
            "one item comes from one file, and never from a folder walk or a cursor group");
    Require(args->command == "list" || !args->out.empty(), "an extraction has an output");
    Require(!args->png || args->all, "--png only with --all");
    if (args->command == "list" || args->cursors || args->recursive) {
        return 0; // the names of icon groups are what this target follows
    }

    // The file under the name the line gives it, in in/: its items are named after it as
    // they would be where the line says. A name this system cannot make ("a*.ico" on
    // Windows) becomes "input" with the name's extension.
    const std::string_view body = split < size ? bytes.substr(split + 2) : std::string_view();
    const auto Put = [&](const fs::path& at) {
        std::ofstream out(at, std::ios::binary);
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
        return static_cast<bool>(out);
    };
    fs::path file = scratch.root / "in" / PathFromUtf8(LocalName(args->file, "input"));
    if (!Put(file)) {
        const std::string extension = LowerExtension(args->file);
        file = scratch.root / "in" /
               PathFromUtf8(extension.empty() || extension.size() > 16 ? "input"
                                                                       : "input." + extension);
        Require(Put(file), "the input file is written");
    }
    const std::string path = Utf8FromPath(file);
    const Silence silence;
    StderrMessages messages;
    auto opened = args->all ? IconSource::OpenForExtraction(path, messages, &Png())
                            : IconSource::OpenForDialog(path, nullptr, messages, &Png());
    if (!opened || opened.value()->Count() == 0) {
        return 0;
    }
    IconSource& source = *opened.value();
    const fs::path out = scratch.root / "out";
    if (!args->all) {
        // One item into out/, under the output's own file name.
        Arguments one = *args;
        one.file = path;
        one.out = Utf8FromPath(out / PathFromUtf8(LocalName(args->out, "output")));
        const int code = ExtractOne(source, one, messages);
        const auto written = Listing(out);
        Require(written.size() <= 1, "one item makes at most one file");
        if (code == 0) {
            Require(
                written.size() == 1 &&
                    *written.begin() ==
                        Utf8FromPath(PathFromUtf8(WithDefaultExtension(one.out, "ICO")).filename()),
                "the item is written under the output's name");
        }
        return 0;
    }

    const std::vector<std::string> names = UniqueNames(source, path);
    Require(names.size() == static_cast<std::size_t>(source.Count()), "a name for every item");
    std::set<std::string> folded;
    for (const std::string& n : names) {
        CheckName(n);
        Require(folded.insert(Folded(n)).second, "two items named alike: '" + n + "'");
    }

    Arguments all = *args;
    all.file = path;
    all.out = Utf8FromPath(out);
    const int code = ExtractAll(source, all, messages);
    const auto written = Listing(out);
    for (const std::string& w : written) {
        const auto dot = w.rfind('.');
        const std::string stem = w.substr(0, dot);
        const bool ico = w.ends_with(".ico") && std::count(names.begin(), names.end(), stem) == 1;
        bool png = false;
        for (const std::string& n : names) {
            png = png || (all.png && w.ends_with(".png") && stem.starts_with(n + "-") &&
                          stem.size() > n.size() + 1 &&
                          stem.find_first_not_of("0123456789", n.size() + 1) == std::string::npos);
        }
        Require(ico || png, "written under a name of the items': '" + w + "'");
    }
    if (code == 0) {
        for (const std::string& n : names) {
            Require(written.count(n + ".ico") == 1, "every item is written: '" + n + ".ico'");
        }
    }
    return 0;
}
