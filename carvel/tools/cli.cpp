// carvel-cli: the capture dialog's list and save from the command line.
//
// The command forms are in cli_usage.cpp, which the help and the manual page come from.
//
// The icon sources the dialog lists from do the work (16-bit modules included), so the
// items, their order and what is written are what the dialog would give.
#include "carvel/images/bmp_file.h"
#include "carvel/images/cursor_file.h"
#include "carvel/images/ico_file.h"
#include "carvel/images/icon_render.h"
#include "carvel/images/png_codec.h"
#include "carvel/io/file_output.h"
#include "carvel/sources/icon_source.h"
#include "carvel/sources/output_names.h"
#include "carvel/tools/cli_usage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>
#endif

namespace {

using namespace carvel;

// A message the dialog would show, with its caption (the file it concerns).
class StderrMessages : public IMessageSink {
public:
    // Held messages wait for Release (a file the folder walk found is passed over
    // without a word when it turns out to hold no icon).
    explicit StderrMessages(bool hold = false) : hold_(hold) {}

    void ShowMessage(const std::string& text, const std::string& caption) override {
        if (hold_) {
            held_ += "carvel-cli: " + caption + ": " + text + '\n';
        } else {
            std::cerr << "carvel-cli: " << caption << ": " << text << '\n';
        }
        ++count;
    }
    void Release() {
        std::cerr << held_;
        held_.clear();
        hold_ = false;
    }
    int count = 0;

private:
    bool hold_;
    std::string held_;
};

// What an extraction of every item did, for the line that ends it.
struct Tally {
    int written = 0; // files
    int skipped = 0; // items that gave no file
};
Tally& Extracted() {
    static Tally tally;
    return tally;
}

// Messages nobody is to see: groups measured only for what they ask.
class QuietMessages : public IMessageSink {
public:
    void ShowMessage(const std::string&, const std::string&) override {}
};

// A save that failed: the dialog's text, then the system's reason on a line of its own.
void ReportSave(const std::string& shown, const SaveFailure& failure) {
    std::cerr << "carvel-cli: " << shown << ": " << failure.message << '\n'
              << "carvel-cli: " << shown << ": " << failure.reason << '\n';
}

// Whether an extraction met a failure that every further file would meet too (a full
// disk, a read-only file system): then it stops, once, instead of failing file by file.
bool gExtractionStopped = false;

// Reports a failed write of an extraction's file; false for a failure.
bool Reported(const std::string& shown, const std::optional<SaveFailure>& failure) {
    if (!failure) {
        ++Extracted().written;
        return true;
    }
    ReportSave(shown, *failure);
    gExtractionStopped = gExtractionStopped || failure->everyFile;
    return false;
}

// A file written whole into the extraction's folder, with no text of the dialog's for
// its failure (the PNG files).
std::optional<SaveFailure> Failed(const WriteResult& written) {
    if (written) {
        return std::nullopt;
    }
    return SaveFailure{"cannot write", written.error().message, FailsEveryFile(written.error())};
}

int Usage() {
    cli::WriteUsage(std::cerr, false);
    return 2;
}

// --help and --version answer on standard output; a help that could not be written (a
// full disk, a closed pipe) is a failure.
int Answered() {
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "carvel-cli: cannot write to standard output\n";
        return 1;
    }
    return 0;
}

// `n` in decimal at `at`, which has room for ten digits; returns the end.
char* PutNumber(char* at, std::uint32_t n) {
    return std::to_chars(at, at + 10, n).ptr;
}

// "WxHxBITS" of each image, separated by spaces, " png" after a PNG image. A listing
// of many groups spends much of its time here: each group's text is put together in a
// buffer on the stack and appended in one go.
void AppendShapes(std::string& out, std::span<const IconImageShape> shapes) {
    // Three numbers of at most ten digits, two 'x', " png" and a space.
    constexpr std::size_t kMostPerImage = 3 * 10 + 2 + 4 + 1;
    std::array<char, 32 * kMostPerImage> text;
    char* at = text.data();
    bool first = true;
    for (const IconImageShape& shape : shapes) {
        if (static_cast<std::size_t>(text.data() + text.size() - at) < kMostPerImage) {
            out.append(text.data(), at);
            at = text.data();
        }
        if (!first) {
            *at++ = ' ';
        }
        first = false;
        at = PutNumber(at, shape.width);
        *at++ = 'x';
        at = PutNumber(at, shape.height);
        *at++ = 'x';
        at = PutNumber(at, shape.colourBits);
        if (shape.png) {
            at = std::copy_n(" png", 4, at);
        }
    }
    out.append(text.data(), at);
}

// Each group's description, kept as a place in one text. The groups of a module mostly
// come in the same few sizes and depths, often all in one: a group whose images show
// as those of the group before shares that group's text instead of formatting its
// numbers anew.
class GroupDescriptions {
public:
    explicit GroupDescriptions(std::size_t groups) { places_.reserve(groups); }

    // The next group's, none when it could not be measured.
    void Add(const std::vector<IconImageShape>* shapes) {
        if (shapes == nullptr) {
            places_.push_back(Place{});
            return;
        }
        if (!SameAsLast(*shapes)) {
            last_.assign(shapes->begin(), shapes->end());
            const std::size_t begin = text_.size();
            AppendShapes(text_, *shapes);
            lastPlace_ = Place{begin, text_.size() - begin};
        }
        places_.push_back(lastPlace_);
    }

    // Empty for a group never added.
    std::string_view Of(std::size_t group) const {
        if (group >= places_.size()) {
            return {};
        }
        const Place& place = places_[group];
        return std::string_view(text_).substr(place.begin, place.size);
    }

private:
    struct Place {
        std::size_t begin = 0;
        std::size_t size = 0;
    };

    bool SameAsLast(std::span<const IconImageShape> shapes) const {
        return shapes.size() == last_.size() &&
               std::equal(shapes.begin(), shapes.end(), last_.begin(),
                          [](const IconImageShape& a, const IconImageShape& b) {
                              return a.width == b.width && a.height == b.height &&
                                     a.colourBits == b.colourBits && a.png == b.png;
                          });
    }

    std::string text_;
    std::vector<Place> places_;
    std::vector<IconImageShape> last_;
    Place lastPlace_;
};

void AppendDescription(std::string& out, const std::optional<std::vector<IconImageShape>>& shapes) {
    if (shapes) {
        AppendShapes(out, *shapes);
    }
}

std::string BaseNameFor(const ListItem& item, const std::string& source) {
    if (!item.key) {
        return Utf8FromPath(PathFromUtf8(source).stem());
    }
    // "Icon [NAME]": the part between the brackets.
    const std::string& text = item.text;
    const auto open = text.find('[');
    const auto close = text.rfind(']');
    if (open == std::string::npos || close == std::string::npos || close <= open) {
        return text;
    }
    return text.substr(open + 1, close - open - 1);
}

// A file name as a case-insensitive file system compares it (ASCII letters folded).
std::string FoldedName(std::string name) {
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name;
}

// Each item's output name: names that a case-insensitive file system would merge (and
// names that are the same once unsafe characters are replaced) are numbered, and so
// are the names Windows keeps for its devices.
std::vector<std::string> UniqueNames(const IconSource& source, const std::string& file) {
    std::vector<std::string> names;
    std::unordered_set<std::string> used;
    for (const ListItem& item : source.Items()) {
        const std::string base = SafeFileName(BaseNameFor(item, file));
        std::string unique = base;
        for (int n = 2; IsWindowsDeviceName(unique) || !used.insert(FoldedName(unique)).second;
             ++n) {
            unique = NumberedName(base, n);
        }
        names.push_back(std::move(unique));
    }
    return names;
}

// The dialog's decoder: PNG images list, save and export as they do there.
SpngDecoder& Png() {
    static SpngDecoder decoder;
    return decoder;
}

bool WriteInto(OutputFolder& folder, const std::string& name, ByteView bytes) {
    return Reported(folder.Shown(name), Failed(folder.Write(name, bytes)));
}

// A picture drawn from image `j` of a set, written as a PNG file as it is encoded.
bool WriteEncoded(OutputFolder& folder, const std::string& name, const std::string& itemText,
                  std::size_t j, const std::optional<RgbaImage>& picture) {
    if (!picture) {
        std::cerr << "carvel-cli: " << itemText << ": image " << j << " cannot be drawn\n";
        return false;
    }
    PngEncoder encoder(*picture);
    const auto encodingFailed = [&] {
        std::cerr << "carvel-cli: " << itemText << ": image " << j << ": "
                  << encoder.failure()->detail << '\n';
        return false;
    };
    if (encoder.failure()) {
        return encodingFailed(); // nothing is created for a picture that cannot be encoded
    }
    // A failure half-way fails the write, which then leaves nothing behind.
    const auto written = folder.Write(
        name, [&encoder](std::span<const std::uint8_t>& piece) { return encoder.Next(piece); });
    if (encoder.failure()) {
        return encodingFailed();
    }
    return Reported(folder.Shown(name), Failed(written));
}

std::string PngName(const std::string& unique, std::size_t j) {
    return unique + "-" + std::to_string(j) + ".png";
}

// Image `j` of a set as a PNG file named after the set's file.
bool WritePng(OutputFolder& folder, const std::string& unique, const std::string& itemText,
              std::size_t j, const IconImage& image) {
    const std::string name = PngName(unique, j);
    if (image.png) {
        // Already a PNG stream: kept byte for byte.
        return WriteInto(folder, name, image.block);
    }
    return WriteEncoded(folder, name, itemText, j, MakeIconHandle(image, &Png()));
}

// The same for an image of its own, whose block is given up once it is drawn: the
// encoder's memory then takes its place rather than adding to it.
bool WritePng(OutputFolder& folder, const std::string& unique, const std::string& itemText,
              std::size_t j, IconImage&& image) {
    if (image.png) {
        return WritePng(folder, unique, itemText, j, image);
    }
    const auto picture = MakeIconHandle(image, &Png());
    Bytes().swap(image.block);
    return WriteEncoded(folder, PngName(unique, j), itemText, j, picture);
}

// The PNG files of one set's images, named after the set's file.
bool WritePngs(OutputFolder& folder, const std::string& unique, const std::string& itemText,
               const IconSet& set) {
    bool ok = true;
    for (std::size_t j = 0; j < set.images.size() && !gExtractionStopped; ++j) {
        ok = WritePng(folder, unique, itemText, j, set.images[j]) && ok;
    }
    return ok;
}

// An icon file's images, one image in memory at a time, so that memory follows the
// largest image and not the file: without --png its copy as WriteSet writes a set, block
// by block; with --png only each image as a PNG from its block read anew (the .ico
// itself is what the user already has).
bool StreamIconFile(OutputFolder& folder, const std::string& unique, const ListItem& item,
                    const std::string& path, bool png) {
    const auto file = OpenFileSource(path, FileMapping::None);
    auto stream = file ? IcoImageStream::Open(*file)
                       : Result<std::unique_ptr<IcoImageStream>, IcoReadError>(
                             Failure<IcoReadError>{IcoReadError::OpenFailed, "", ""});
    if (!stream || stream.value()->Count() == 0) {
        // Its message was shown when the file was opened.
        std::cerr << "carvel-cli: " << item.text << ": 没有可保存的图标资源!\n";
        ++Extracted().skipped;
        return false;
    }
    IcoImageStream& images = *stream.value();
    bool ok = true;
    if (!png) {
        const std::string name = unique + ".ico";
        ok = Reported(folder.Shown(name), SaveIco(images, WriteIntoFolder(folder, name)));
    }
    for (std::size_t j = 0; png && j < images.Count() && !gExtractionStopped; ++j) {
        auto image = images.ReadImage(j);
        if (!image) {
            std::cerr << "carvel-cli: " << item.text << ": image " << j << ": "
                      << image.error().message << '\n';
            ok = false;
            continue;
        }
        ok = WritePng(folder, unique, item.text, j, std::move(image).value()) && ok;
    }
    return ok;
}

// One set as one .ico file, written in one go.
bool WriteSet(OutputFolder& folder, const std::string& unique, const std::string& itemText,
              const IconSet& set, bool png) {
    const std::string name = unique + ".ico";
    bool ok = Reported(folder.Shown(name), SaveIco(set, WriteIntoFolder(folder, name)));
    if (png && !gExtractionStopped) {
        ok = WritePngs(folder, unique, itemText, set) && ok;
    }
    return ok;
}

struct Arguments {
    std::string command;
    std::vector<std::string> files; // as given: files, and folders with --recursive
    std::string file;               // the one being worked on
    int item = 0;
    bool all = false;
    bool png = false;
    bool recursive = false;
    bool cursors = false;
    std::string out;
};

// The arguments as UTF-8. Windows hands a narrow main() its command line in the ANSI code
// page, which cannot spell most file names: there they are taken from the UTF-16 line.
std::vector<std::string> Utf8Arguments(int argc, char** argv) {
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

std::optional<Arguments> Parse(const std::vector<std::string>& argv) {
    const int argc = static_cast<int>(argv.size());
    const auto at = [&argv](int i) -> const std::string& {
        return argv[static_cast<std::size_t>(i)];
    };
    if (argc < 3) {
        return std::nullopt;
    }
    Arguments args;
    args.command = at(1);
    for (int i = 2; i < argc; ++i) {
        const std::string& arg = at(i);
        if (arg == "--item" && i + 1 < argc) {
            try {
                std::size_t used = 0;
                args.item = std::stoi(at(++i), &used);
                if (used != at(i).size() || args.item < 0) {
                    return std::nullopt;
                }
            } catch (const std::exception&) {
                return std::nullopt;
            }
        } else if (arg == "-o" && i + 1 < argc) {
            args.out = at(++i);
        } else if (arg == "--all") {
            args.all = true;
        } else if (arg == "--png") {
            args.png = true;
        } else if (arg == "--recursive") {
            args.recursive = true;
        } else if (arg == "--cursors") {
            args.cursors = true;
        } else if (arg.size() > 1 && arg.front() == '-') {
            return std::nullopt; // an option this program does not have
        } else {
            args.files.push_back(arg);
        }
    }
    if (args.files.empty()) {
        return std::nullopt;
    }
    args.file = args.files.front();
    if (args.command == "list") {
        return args.out.empty() && !args.all && !args.png && args.item == 0 ? std::optional(args)
                                                                            : std::nullopt;
    }
    if (args.command != "extract" || args.out.empty() || (args.png && !args.all) ||
        (args.png && args.cursors)) {
        return std::nullopt;
    }
    // One item goes to one file: from one source only. Cursors are extracted all at once.
    if (!args.all && (args.files.size() > 1 || args.recursive || args.cursors)) {
        return std::nullopt;
    }
    return args;
}

// What --recursive takes from a folder tree: icon and bitmap files by their names, and
// modules by their "MZ" signature, whatever they are called (.exe, .dll, .icl, .cpl, .mun,
// .ocx, ...), as the dialog opens any file not named .ico or .bmp as a module.
bool IsIconSourceFile(const std::filesystem::path& path) {
    const std::string extension = LowerExtension(Utf8FromPath(path.filename()));
    if (extension == "ico" || extension == "bmp") {
        return true;
    }
    std::array<char, 2> magic{};
    FILE* file = nullptr;
#ifdef _WIN32
    file = _wfopen(path.c_str(), L"rb");
#else
    file = std::fopen(path.c_str(), "rb");
#endif
    if (file == nullptr) {
        return false;
    }
    const bool module =
        std::fread(magic.data(), 1, 2, file) == 2 && magic[0] == 'M' && magic[1] == 'Z';
    std::fclose(file);
    return module;
}

struct SourceFile {
    std::string path;
    bool found = false; // by the folder walk, not named on the command line
};

// The files to work on, in order: those named, and with --recursive each named folder's
// tree in name order (links to folders are not followed, unreadable folders are passed
// over). A folder without --recursive is a mistake of the command line.
std::optional<std::vector<SourceFile>> SourceFiles(const Arguments& args) {
    std::vector<SourceFile> sources;
    for (const std::string& named : args.files) {
        const std::filesystem::path path = PathFromUtf8(named);
        std::error_code error;
        if (!std::filesystem::is_directory(path, error)) {
            sources.push_back(SourceFile{named, false});
            continue;
        }
        if (!args.recursive) {
            std::cerr << "carvel-cli: " << named << " is a folder; --recursive walks it\n";
            return std::nullopt;
        }
        std::vector<std::filesystem::path> found;
        std::filesystem::recursive_directory_iterator walk(
            path, std::filesystem::directory_options::skip_permission_denied, error);
        for (; !error && walk != std::filesystem::recursive_directory_iterator();
             walk.increment(error)) {
            std::error_code kind;
            if (walk->is_regular_file(kind) && IsIconSourceFile(walk->path())) {
                found.push_back(walk->path());
            }
        }
        if (error) {
            std::cerr << "carvel-cli: " << named << ": " << error.message() << '\n';
        }
        std::sort(found.begin(), found.end());
        for (const auto& file : found) {
            sources.push_back(SourceFile{Utf8FromPath(file), true});
        }
    }
    return sources;
}

// A listing allocates and frees a few large buffers one after the other (the module's
// index, the sort keys, the text). By default the C library hands every block above
// 128 KiB back to the system when it is freed, so the next one is faulted in page by
// page afresh; kept in the heap, the same pages serve again.
void KeepLargeBlocksInTheHeap() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

int List(IconSource& source, const std::string& file, StderrMessages& messages) {
    std::string out;
    if (ModuleFile* module = source.Module()) {
        // Each group is measured from its images' headers, which gives what saving would
        // build without reading every pixel, and the whole listing is bound by the
        // file's size as an extraction is. The groups are measured in the order the
        // module stores them, so that the reads move forward through the file instead
        // of jumping about in the list's text order.
        const std::vector<GroupKey>& groups = module->GroupIcons();
        ModuleBudget budget(*module);
        GroupDescriptions described(groups.size());
        DescribeModuleGroups(
            *module, file, messages, budget,
            [&](std::size_t, const std::vector<IconImageShape>* shapes) { described.Add(shapes); });
        // Written a piece at a time: the whole listing need not be in memory at once.
        // Each line is copied in whole where it fits, so the buffer is checked once a
        // line rather than at every piece of it.
        constexpr std::size_t kPiece = 64 * 1024;
        const auto piece = std::make_unique_for_overwrite<char[]>(kPiece);
        std::size_t used = 0;
        const auto put = [&](std::string_view text) {
            if (kPiece - used < text.size()) {
                std::fwrite(piece.get(), 1, used, stdout);
                used = 0;
                if (text.size() > kPiece) {
                    std::fwrite(text.data(), 1, text.size(), stdout);
                    return;
                }
            }
            if (!text.empty()) {
                std::memcpy(piece.get() + used, text.data(), text.size());
                used += text.size();
            }
        };
        const ListItems items = source.Items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string& text = items[i].text;
            const int group = source.GroupIndex(static_cast<int>(i));
            const std::string_view shapes =
                group >= 0 ? described.Of(static_cast<std::size_t>(group)) : std::string_view();
            const std::size_t line = text.size() + shapes.size() + 2;
            if (kPiece - used >= line) {
                char* at = piece.get() + used;
                std::memcpy(at, text.data(), text.size());
                at += text.size();
                *at++ = '\t';
                if (!shapes.empty()) { // an empty view may have no bytes at all
                    std::memcpy(at, shapes.data(), shapes.size());
                    at += shapes.size();
                }
                *at = '\n';
                used += line;
                continue;
            }
            put(text);
            put("\t");
            put(shapes);
            put("\n");
        }
        std::fwrite(piece.get(), 1, used, stdout);
    } else {
        for (const ListItem& item : source.Items()) {
            out += item.text;
            out += '\t';
            AppendDescription(out, source.DescribeItem(item, messages));
            out += '\n';
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return messages.count == 0 ? 0 : 1;
}

// "-o -": the icon file that would be saved, written to standard output.
int WriteIcoToStandardOutput(IconSource& source, const ListItem& item, StderrMessages& messages) {
    const auto set = source.ReadItemSet(item, messages);
    if (set == nullptr || set->images.empty()) {
        std::cerr << "carvel-cli: " << item.text << ": 没有可保存的图标资源!\n";
        return 1;
    }
    const Bytes ico = SerializeIco(*set);
    if (ico.empty()) {
        std::cerr << "carvel-cli: " << item.text << ": 写图标文件头时出错!\n";
        return 1;
    }
#ifdef _WIN32
    // An icon is binary: no CR before each LF byte.
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const bool written =
        std::fwrite(ico.data(), 1, ico.size(), stdout) == ico.size() && std::fflush(stdout) == 0;
    if (!written) {
        std::cerr << "carvel-cli: cannot write the icon to standard output\n";
        return 1;
    }
    return messages.count == 0 ? 0 : 1;
}

int ExtractOne(IconSource& source, const Arguments& args, StderrMessages& messages) {
    const ListItem* item = source.Item(args.item);
    if (item == nullptr) {
        std::cerr << "carvel-cli: " << args.file << " lists " << source.Count()
                  << " item(s); there is no item " << args.item << '\n';
        return 2;
    }
    if (args.out == "-") {
        return WriteIcoToStandardOutput(source, *item, messages);
    }
    const std::string out = WithDefaultExtension(args.out, "ICO");
    const std::string extension = LowerExtension(out);
    if (extension != "ico" && extension != "bmp") {
        std::cerr << "carvel-cli: " << out << ": the output must end in .ico or .bmp\n";
        return 2;
    }
    const auto set = source.ReadItemSet(*item, messages);
    if (set == nullptr || set->images.empty()) {
        std::cerr << "carvel-cli: " << item->text << ": 没有可保存的图标资源!\n";
        return 1;
    }
    // The dialog's save, with the dialog's texts.
    const auto failed = extension == "bmp" ? SaveBmp(set->images.front(), &Png(), WriteToPath(out))
                                           : SaveIco(*set, WriteToPath(out));
    if (failed) {
        ReportSave(out, *failed);
        return 1;
    }
    return messages.count == 0 ? 0 : 1;
}

// The icons of an extraction not written once it stopped, said once.
void ReportStopped(std::size_t notWritten, std::size_t icons) {
    std::cerr << "carvel-cli: stopped: " << notWritten << " of " << icons
              << " icon(s) not written\n";
}

int ExtractAll(IconSource& source, const Arguments& args, StderrMessages& messages) {
    std::error_code error;
    std::filesystem::create_directories(PathFromUtf8(args.out), error);
    // Every file is created in this folder as a new file and then renamed over its
    // name: a link already in the folder is replaced, never followed.
    OutputFolder folder(args.out);
    if (!folder.ok()) {
        std::cerr << "carvel-cli: cannot create the directory " << args.out << '\n';
        return 1;
    }
    const std::vector<std::string> names = UniqueNames(source, args.file);
    const ListItems items = source.Items();
    bool ok = true;
    ModuleFile* module = source.Module();
    if (source.Kind() == SourceKind::IconFile && !items.empty()) {
        return StreamIconFile(folder, names[0], items[0], args.file, args.png) &&
                       messages.count == 0
                   ? 0
                   : 1;
    }
    if (module == nullptr) {
        for (std::size_t i = 0; i < items.size() && !gExtractionStopped; ++i) {
            const auto set = source.ReadItemSet(items[i], messages);
            if (set == nullptr || set->images.empty()) {
                std::cerr << "carvel-cli: " << items[i].text << ": 没有可保存的图标资源!\n";
                ++Extracted().skipped;
                ok = false;
                continue;
            }
            ok = WriteSet(folder, names[i], items[i].text, *set, args.png) && ok;
        }
        return ok && messages.count == 0 ? 0 : 1;
    }
    // Every group is planned in list order, then read in the order its images lie in
    // the file, so that the reads move forward through it. The groups together are
    // bound by the file's size (ModuleBudget) before anything is written: a module
    // whose icons ask for more is refused whole rather than extracted in part. Plans
    // are kept only while the budget lasts (they cost memory too); past it, the rest
    // are measured one at a time into one reused plan, only to say how much they ask.
    struct Planned {
        std::size_t item;
        GroupPlan plan;
    };
    std::vector<Planned> plans;
    ModuleBudget budget(*module);
    std::uint64_t asked = 0;
    bool over = false;
    QuietMessages quiet;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (over) {
            if (const auto plan = items[i].key ? PlanModuleGroup(*module, args.file, *items[i].key,
                                                                 quiet, nullptr)
                                               : std::nullopt) {
                asked += plan->cost;
            }
            continue;
        }
        auto plan = items[i].key ? PlanModuleGroup(*module, args.file, *items[i].key, messages)
                                 : std::nullopt;
        if (!plan) {
            std::cerr << "carvel-cli: " << items[i].text << ": 没有可保存的图标资源!\n";
            ++Extracted().skipped;
            ok = false;
            continue;
        }
        asked += plan->cost;
        if (!budget.Spend(plan->cost)) {
            over = true;
            std::vector<Planned>().swap(plans);
            continue;
        }
        plans.push_back(Planned{i, std::move(*plan)});
    }
    if (over) {
        std::cerr << "carvel-cli: " << args.file << ": " << kMsgSetAllocFailed << '\n'
                  << "carvel-cli: " << args.file << ": its icons ask for " << asked
                  << " bytes of memory, more than a file of " << module->FileSize()
                  << " bytes allows (" << BlockBudget(module->FileSize())
                  << "); nothing was written\n";
        return 1;
    }
    std::stable_sort(plans.begin(), plans.end(), [](const Planned& a, const Planned& b) {
        return a.plan.firstOffset < b.plan.firstOffset;
    });
    std::size_t written = 0;
    for (const Planned& p : plans) {
        const std::string& text = items[p.item].text;
        const auto set = ReadPlannedGroup(*module, p.plan, args.file, messages);
        if (set == nullptr || set->images.empty()) {
            std::cerr << "carvel-cli: " << text << ": 没有可保存的图标资源!\n";
            ++Extracted().skipped;
            ok = false;
            continue;
        }
        const bool saved = WriteSet(folder, names[p.item], text, *set, args.png);
        written += saved ? 1 : 0;
        ok = saved && ok;
        if (gExtractionStopped) {
            ReportStopped(items.size() - written, items.size());
            return 1;
        }
    }
    return ok && messages.count == 0 ? 0 : 1;
}

// Why the system will not let `path` be read, if it will not.
std::optional<std::string> CannotRead(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(PathFromUtf8(path), error);
    if (error) {
        return error.message();
    }
    if (std::filesystem::is_directory(status)) {
        return std::make_error_code(std::errc::is_a_directory).message();
    }
    if (!std::filesystem::is_regular_file(status)) {
        return std::string("not a regular file"); // opening a FIFO would wait for a writer
    }
#ifdef _WIN32
    std::FILE* file = _wfopen(PathFromUtf8(path).c_str(), L"rb");
#else
    std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
    if (file == nullptr) {
        return std::string(std::strerror(errno));
    }
    std::fclose(file);
    return std::nullopt;
}

// "Cursor [1]" or "Cursor [NAME]": a group's item text with the word for cursors.
std::string CursorItemText(const GroupKey& key) {
    const std::string text = GroupItemText(key);
    return "Cursor" + text.substr(text.find(' '));
}

// The cursor resources of one group, read within the module's budget, as PlanModuleGroup
// checks an icon group; nothing (said on standard error) when the group cannot be read.
std::optional<std::vector<Bytes>> ReadCursorGroup(ModuleFile& module, const std::string& file,
                                                  const GroupKey& key, StderrMessages& messages,
                                                  ModuleBudget& budget) {
    const auto plan = PlanModuleGroup(module, file, key, messages, &budget);
    auto resources = plan ? ReadPlannedResources(module, *plan) : std::nullopt;
    if (!resources) {
        std::cerr << "carvel-cli: " << CursorItemText(key) << ": the cursor cannot be read\n";
    }
    return resources;
}

// list --cursors and extract --cursors --all on one module: -1 for a file the folder walk
// `found` that is no module or has no cursors.
int RunCursors(const Arguments& args, bool found, const std::string& header, bool* headed) {
    const std::string extension = LowerExtension(args.file);
    auto opened = extension == "ico" || extension == "bmp"
                      ? ModuleOpenResult(FailModule(ModuleError::NotAModule, "not a module"))
                      : OpenModule(args.file, ModuleResources::Cursors);
    if (found && (!opened || opened.value()->GroupIcons().empty())) {
        return -1;
    }
    if (!opened) {
        std::cerr << "carvel-cli: " << args.file << ": cursors are read from modules only\n";
        return 1;
    }
    ModuleFile& module = *opened.value();
    if (module.GroupIcons().empty()) {
        std::cerr << "carvel-cli: " << args.file << " holds no cursor\n";
        return 1;
    }
    std::fwrite(header.data(), 1, header.size(), stdout);
    if (headed != nullptr) {
        *headed = true;
    }
    StderrMessages messages;
    ModuleBudget budget(module);
    std::optional<OutputFolder> folder;
    if (args.command == "extract") {
        std::error_code error;
        std::filesystem::create_directories(PathFromUtf8(args.out), error);
        folder.emplace(args.out);
        if (!folder->ok()) {
            std::cerr << "carvel-cli: cannot create the directory " << args.out << '\n';
            return 1;
        }
    }
    std::unordered_set<std::string> used;
    bool ok = true;
    for (const GroupKey& key : module.GroupIcons()) {
        const std::string text = CursorItemText(key);
        const auto resources = ReadCursorGroup(module, args.file, key, messages, budget);
        if (!resources) {
            ++Extracted().skipped;
            ok = false;
            continue;
        }
        if (!folder) {
            std::string line = text + '\t';
            bool first = true;
            for (const Bytes& resource : *resources) {
                const auto shape = DescribeCursorResource(resource);
                line += first ? "" : " ";
                first = false;
                line += shape ? std::to_string(shape->width) + "x" + std::to_string(shape->height) +
                                    "x" + std::to_string(shape->colourBits) +
                                    (shape->png ? " png" : "") + "@" + std::to_string(shape->hotX) +
                                    "," + std::to_string(shape->hotY)
                              : "?";
            }
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stdout);
            continue;
        }
        const auto cur = BuildCurFile(*resources);
        if (!cur) {
            std::cerr << "carvel-cli: " << text << ": the cursor's images cannot be read\n";
            ++Extracted().skipped;
            ok = false;
            continue;
        }
        // The id or name between the brackets (a name cut short has no closing one).
        const std::size_t from = text.find('[') + 1;
        const std::size_t to = text.rfind(']');
        const std::string base = SafeFileName(text.substr(
            from, to == std::string::npos || to < from ? std::string::npos : to - from));
        std::string unique = base;
        for (int n = 2; !used.insert(FoldedName(unique)).second; ++n) {
            unique = base + "-" + std::to_string(n);
        }
        ok = WriteInto(*folder, unique + ".cur", *cur) && ok;
    }
    return ok && messages.count == 0 ? 0 : 1;
}

// The end of a run over several files, or of an extraction of every item: a listing that
// could not be written fails it, and an extraction says in one line what it did.
int Finish(const Arguments& args, int status, int passedOver) {
    if (args.command == "list") {
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
            std::cerr << "carvel-cli: cannot write the listing\n";
            return 1;
        }
        return status;
    }
    const Tally& tally = Extracted();
    std::cout << tally.written << (tally.written == 1 ? " file" : " files") << " written, "
              << tally.skipped << (tally.skipped == 1 ? " item" : " items") << " skipped";
    if (passedOver > 0) {
        std::cout << ", " << passedOver << (passedOver == 1 ? " file" : " files")
                  << " without icons passed over";
    }
    std::cout << std::endl;
    if (!std::cout) {
        std::cerr << "carvel-cli: cannot write to standard output\n";
        return 1;
    }
    return status;
}

// Works on one source file: 0 done, 1 or 2 as the program's exit codes; -1 for a file the
// folder walk `found` that holds no icon, which is passed over without a word. A `single`
// listing ends the process itself.
// `header` is printed once the file has opened with items, and then `headed` is set.
int RunSource(const Arguments& args, bool found, bool single, const std::string& header = {},
              bool* headed = nullptr) {
    if (args.cursors) {
        const int status = RunCursors(args, found, header, headed);
        return single && status >= 0 ? Finish(args, status, 0) : status;
    }
    StderrMessages messages(found);
    auto opened = args.command == "list" ? IconSource::OpenForListing(args.file, messages, &Png())
                  : args.all ? IconSource::OpenForExtraction(args.file, messages, &Png())
                             : IconSource::OpenForDialog(args.file, nullptr, messages, &Png());
    if (found && (!opened || opened.value()->Count() == 0)) {
        return -1;
    }
    messages.Release();
    if (!opened || opened.value()->Count() == 0) {
        if (!opened) {
            // The module text names the file itself, as the dialog shows it.
            const bool named = opened.error().code == IconSourceError::ModuleNotLoadable;
            std::cerr << "carvel-cli: " << (named ? "" : args.file + ": ") << opened.error().message
                      << '\n';
        }
        if (const auto reason = CannotRead(args.file)) {
            std::cerr << "carvel-cli: " << args.file << ": " << *reason << '\n';
        } else if (opened) {
            std::cerr << "carvel-cli: " << args.file << " lists no icon\n";
        }
        return 1;
    }
    IconSource& source = *opened.value();
    std::fwrite(header.data(), 1, header.size(), stdout);
    if (headed != nullptr) {
        *headed = true;
    }
    if (args.command != "list") {
        if (!args.all) {
            return ExtractOne(source, args, messages);
        }
        const int status = ExtractAll(source, args, messages);
        return single ? Finish(args, status, 0) : status;
    }
    const int status = List(source, args.file, messages);
    if (!single) {
        return status;
    }
    // A listing that could not be written (a full disk, a closed pipe) is a failure,
    // not a listing.
    const bool written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    if (!written) {
        std::cerr << "carvel-cli: cannot write the listing\n";
    }
    // The process ends here, the source still open: the system takes its memory back
    // whole, where freeing a large listing's items one by one would cost about as much
    // as sorting them did. Nothing is left to write or close.
    std::exit(written ? status : 1);
}

} // namespace

// The argument fuzz target takes in this file for its functions, without the program.
#ifndef CARVEL_CLI_NO_MAIN
int main(int argc, char** argv) {
    const std::vector<std::string> arguments = Utf8Arguments(argc, argv);
    if (arguments.size() == 2 && (arguments[1] == "--help" || arguments[1] == "-h")) {
        std::cout << "carvel-cli: lists and extracts the icons of icon files, bitmaps and "
                     "Windows program modules\n\n";
        cli::WriteUsage(std::cout, true);
        return Answered();
    }
    if (arguments.size() == 2 && arguments[1] == "--version") {
        std::cout << "carvel-cli " CARVEL_VERSION "\n";
        return Answered();
    }
    auto args = Parse(arguments);
    if (!args) {
        return Usage();
    }
    const auto sources = SourceFiles(*args);
    if (!sources) {
        return 2;
    }
    const bool single = sources->size() == 1 && !args->recursive;
    if (args->command == "list") {
        KeepLargeBlocksInTheHeap();
    }
    if (single) {
        return RunSource(*args, false, true);
    }
    // Several files: a header line before each listing, a folder of its own for each
    // file's items, named after the file (numbered where two would be one).
    const std::string root = args->out;
    std::unordered_set<std::string> used;
    int status = 0;
    int passedOver = 0;
    bool first = true;
    for (const SourceFile& source : *sources) {
        args->file = source.path;
        std::string header;
        if (args->command == "list") {
            header = (first ? "==> " : "\n==> ") + source.path + " <==\n";
        } else {
            const std::string base =
                SafeFileName(Utf8FromPath(PathFromUtf8(source.path).filename()));
            std::string unique = base;
            for (int n = 2; !used.insert(FoldedName(unique)).second; ++n) {
                unique = base + "-" + std::to_string(n);
            }
            args->out = Utf8FromPath(PathFromUtf8(root) / PathFromUtf8(unique));
        }
        bool headed = false;
        const int one = RunSource(*args, source.found, false, header, &headed);
        first = first && !headed;
        if (one < 0) {
            ++passedOver;
        } else {
            status = std::max(status, one);
        }
    }
    return Finish(*args, status, passedOver);
}
#endif
