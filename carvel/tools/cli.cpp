// carvel-cli: the capture dialog's list and save from the command line.
//
//   carvel-cli list FILE
//   carvel-cli extract FILE [--item N] -o OUT.ico|OUT.bmp
//   carvel-cli extract FILE --all -o DIR [--png]
//
// The icon sources the dialog lists from do the work (16-bit modules included), so the
// items, their order and what is written are what the dialog would give.
#include "carvel/formats/bmp_file.h"
#include "carvel/formats/file_output.h"
#include "carvel/formats/ico_file.h"
#include "carvel/formats/icon_render.h"
#include "carvel/formats/icon_source.h"
#include "carvel/formats/png_codec.h"

#include <algorithm>
#include <array>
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
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>
#endif

namespace {

using namespace carvel;

class StderrMessages : public IMessageSink {
public:
    void ShowMessage(const std::string& text, const std::string& caption) override {
        std::cerr << caption << ": " << text << '\n';
        ++count;
    }
    int count = 0;
};

int Usage() {
    std::cerr << "usage: carvel-cli list FILE\n"
                 "       carvel-cli extract FILE [--item N] -o OUT.ico|OUT.bmp\n"
                 "       carvel-cli extract FILE --all -o DIR [--png]\n";
    return 2;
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

// A group's id, its name, or the source file's own name, as a file name that every
// file system takes.
std::string SafeFileName(std::string name) {
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) {
            c = '_';
        }
    }
    if (name.size() > 200) {
        name.resize(200);
        // Do not leave half a UTF-8 sequence at the end.
        while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) {
            name.pop_back();
        }
        if (!name.empty() && (static_cast<unsigned char>(name.back()) & 0x80) != 0) {
            name.pop_back();
        }
    }
    if (name.empty() || name == "." || name == "..") {
        name = "_" + name;
    }
    return name;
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
// names that are the same once unsafe characters are replaced) are numbered.
std::vector<std::string> UniqueNames(const IconSource& source, const std::string& file) {
    std::vector<std::string> names;
    std::unordered_set<std::string> used;
    for (const ListItem& item : source.Items()) {
        const std::string base = SafeFileName(BaseNameFor(item, file));
        std::string unique = base;
        for (int n = 2; !used.insert(FoldedName(unique)).second; ++n) {
            unique = base + "-" + std::to_string(n);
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
    const auto written = folder.Write(name, bytes);
    if (!written) {
        std::cerr << "carvel-cli: cannot write " << written.error().detail << '\n';
        return false;
    }
    return true;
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
    if (!written) {
        std::cerr << "carvel-cli: cannot write " << written.error().detail << '\n';
        return false;
    }
    return true;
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
    for (std::size_t j = 0; j < set.images.size(); ++j) {
        ok = WritePng(folder, unique, itemText, j, set.images[j]) && ok;
    }
    return ok;
}

// An icon file's images written as WriteSet writes its set, one image in memory at a
// time: the copy of the file block by block, then each PNG from its block read anew, so
// that memory follows the largest image and not the file.
bool StreamIconFile(OutputFolder& folder, const std::string& unique, const ListItem& item,
                    const std::string& path, bool png) {
    const auto file = FileSource::Open(path);
    auto stream = file ? IcoImageStream::Open(*file)
                       : Result<std::unique_ptr<IcoImageStream>, IcoReadError>(
                             Failure<IcoReadError>{IcoReadError::OpenFailed, "", ""});
    if (!stream || stream.value()->Count() == 0) {
        // Its message was shown when the file was opened.
        std::cerr << "carvel-cli: " << item.text << ": 没有可保存的图标资源!\n";
        return false;
    }
    IcoImageStream& images = *stream.value();
    if (!images.Writable()) {
        std::cerr << "carvel-cli: " << item.text << ": 写图标文件头时出错!\n";
        return false;
    }
    const auto written = folder.Write(unique + ".ico", images.IcoPieces());
    bool ok = true;
    if (!written) {
        std::cerr << "carvel-cli: cannot write " << written.error().detail << '\n';
        ok = false;
    }
    for (std::size_t j = 0; png && j < images.Count(); ++j) {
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
    const Bytes ico = SerializeIco(set);
    if (ico.empty()) {
        std::cerr << "carvel-cli: " << itemText << ": 写图标文件头时出错!\n";
        return false;
    }
    bool ok = WriteInto(folder, unique + ".ico", ico);
    if (png) {
        ok = WritePngs(folder, unique, itemText, set) && ok;
    }
    return ok;
}

struct Arguments {
    std::string command;
    std::string file;
    int item = 0;
    bool all = false;
    bool png = false;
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
    args.file = at(2);
    for (int i = 3; i < argc; ++i) {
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
        } else {
            return std::nullopt;
        }
    }
    if (args.command == "list") {
        return argc == 3 ? std::optional(args) : std::nullopt;
    }
    if (args.command != "extract" || args.out.empty() || (args.png && !args.all)) {
        return std::nullopt;
    }
    return args;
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

int ExtractOne(IconSource& source, const Arguments& args, StderrMessages& messages) {
    const ListItem* item = source.Item(args.item);
    if (item == nullptr) {
        std::cerr << "carvel-cli: " << args.file << " lists " << source.Count()
                  << " item(s); there is no item " << args.item << '\n';
        return 2;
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
    if (extension == "bmp") {
        SaveImageAsBmp(out, set->images.front(), messages, &Png());
        return messages.count == 0 ? 0 : 1;
    }
    const Bytes ico = SerializeIco(*set);
    const auto written =
        ico.empty() ? WriteResult(Failure<WriteError>{WriteError::WriteFailed, "too large", out})
                    : WriteFileReplacing(out, ico);
    if (!written) {
        messages.ShowMessage("文件建立时出错!", out);
        std::cerr << "carvel-cli: " << written.error().detail << '\n';
    }
    return messages.count == 0 ? 0 : 1;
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
    if (source.Kind() == IconSourceKind::IconFile && !items.empty()) {
        return StreamIconFile(folder, names[0], items[0], args.file, args.png) &&
                       messages.count == 0
                   ? 0
                   : 1;
    }
    if (module == nullptr) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto set = source.ReadItemSet(items[i], messages);
            if (set == nullptr || set->images.empty()) {
                std::cerr << "carvel-cli: " << items[i].text << ": 没有可保存的图标资源!\n";
                ok = false;
                continue;
            }
            ok = WriteSet(folder, names[i], items[i].text, *set, args.png) && ok;
        }
        return ok && messages.count == 0 ? 0 : 1;
    }
    // Every group is planned in list order against one budget for the whole module,
    // then read in the order its images lie in the file, so that the reads move
    // forward through it.
    ModuleBudget budget(*module);
    struct Planned {
        std::size_t item;
        GroupPlan plan;
    };
    std::vector<Planned> plans;
    plans.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto plan = items[i].key
                        ? PlanModuleGroup(*module, args.file, *items[i].key, messages, &budget)
                        : std::nullopt;
        if (!plan) {
            std::cerr << "carvel-cli: " << items[i].text << ": 没有可保存的图标资源!\n";
            ok = false;
            continue;
        }
        plans.push_back(Planned{i, std::move(*plan)});
    }
    std::stable_sort(plans.begin(), plans.end(), [](const Planned& a, const Planned& b) {
        return a.plan.firstOffset < b.plan.firstOffset;
    });
    for (const Planned& p : plans) {
        const std::string& text = items[p.item].text;
        const auto set = ReadPlannedGroup(*module, p.plan, args.file, messages);
        if (set == nullptr || set->images.empty()) {
            std::cerr << "carvel-cli: " << text << ": 没有可保存的图标资源!\n";
            ok = false;
            continue;
        }
        ok = WriteSet(folder, names[p.item], text, *set, args.png) && ok;
    }
    return ok && messages.count == 0 ? 0 : 1;
}

} // namespace

// The argument fuzz target takes in this file for its functions, without the program.
#ifndef CARVEL_CLI_NO_MAIN
int main(int argc, char** argv) {
    const auto args = Parse(Utf8Arguments(argc, argv));
    if (!args) {
        return Usage();
    }

    StderrMessages messages;
    if (args->command == "list") {
        KeepLargeBlocksInTheHeap();
    }
    const SourceUse use = args->command == "list" ? SourceUse::Listing
                          : args->all             ? SourceUse::Extraction
                                                  : SourceUse::Dialog;
    auto opened = IconSource::Open(args->file, nullptr, messages, &Png(), use);
    if (!opened) {
        std::cerr << "carvel-cli: " << opened.error().message << '\n';
        return 1;
    }
    IconSource& source = *opened.value();
    if (source.Count() == 0) {
        std::cerr << "carvel-cli: " << args->file << " lists no icon\n";
        return 1;
    }
    if (args->command == "list") {
        const int status = List(source, args->file, messages);
        // A listing that could not be written (a full disk, a closed pipe) is a failure,
        // not a listing.
        const bool written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
        if (!written) {
            std::cerr << "carvel-cli: cannot write the listing\n";
        }
        // The process ends here, the source still open: the system takes its memory
        // back whole, where freeing a large listing's items one by one would cost about
        // as much as sorting them did. Nothing is left to write or close.
        std::exit(written ? status : 1);
    }
    return args->all ? ExtractAll(source, *args, messages) : ExtractOne(source, *args, messages);
}
#endif
