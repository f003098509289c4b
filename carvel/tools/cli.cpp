// carvel-cli: the capture dialog's list and save from the command line.
//
//   carvel-cli list FILE
//   carvel-cli extract FILE [--item N] -o OUT.ico|OUT.bmp
//   carvel-cli extract FILE --all -o DIR [--png]
//
// The icon sources the dialog lists from do the work (16-bit modules included), so the
// items, their order and what is written are what the dialog would give.
#include "carvel/formats/bmp_file.h"
#include "carvel/formats/file_io.h"
#include "carvel/formats/ico_file.h"
#include "carvel/formats/icon_render.h"
#include "carvel/formats/icon_source.h"
#include "carvel/formats/png_codec.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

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

void AppendShape(std::string& images, std::uint32_t width, std::uint32_t height, std::uint32_t bits,
                 bool png) {
    if (!images.empty()) {
        images += ' ';
    }
    images += std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(bits);
    if (png) {
        images += " png";
    }
}

std::string Describe(const std::optional<std::vector<IconImageShape>>& shapes) {
    std::string images;
    if (shapes) {
        for (const auto& shape : *shapes) {
            AppendShape(images, shape.width, shape.height, shape.colourBits, shape.png);
        }
    }
    return images;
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

bool WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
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

// Windows file names ignore case: two icons whose names differ only in case would land
// in one file there, so they are numbered apart on every system alike.
std::string FoldedName(std::string name) {
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name;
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

} // namespace

int main(int argc, char** argv) {
    const auto args = Parse(Utf8Arguments(argc, argv));
    if (!args) {
        return Usage();
    }

    StderrMessages messages;
    // The dialog's decoder: PNG images list, save and export as they do there.
    SpngDecoder png;
    auto opened = IconSource::Open(args->file, nullptr, messages, &png);
    if (!opened) {
        std::cerr << "carvel-cli: " << opened.error().message << '\n';
        return 1;
    }
    IconSource& source = *opened.value();
    const int count = source.Count();
    if (count == 0) {
        std::cerr << "carvel-cli: " << args->file << " lists no icon\n";
        return 1;
    }

    if (args->command == "list") {
        std::string out;
        if (ModuleFile* module = source.Module()) {
            // Each group is measured from its images' headers, which gives what saving
            // would build without reading every pixel. The groups are measured in the
            // order the module stores them, so the reads move forward through the file
            // instead of jumping about in the list's text order.
            const std::vector<GroupKey>& groups = module->GroupIcons();
            std::unordered_map<decltype(GroupKey::value), std::string> described;
            described.reserve(groups.size());
            for (const GroupKey& key : groups) {
                described.emplace(
                    key.value, Describe(DescribeModuleGroup(*module, args->file, key, messages)));
            }
            for (const ListItem& item : source.Items()) {
                out += item.text;
                out += '\t';
                if (item.key) {
                    out += described[item.key->value];
                }
                out += '\n';
            }
        } else {
            for (const ListItem& item : source.Items()) {
                out += item.text;
                out += '\t';
                out += Describe(source.DescribeItem(item, messages));
                out += '\n';
            }
        }
        std::cout << out;
        return messages.count == 0 ? 0 : 1;
    }

    if (!args->all) {
        const ListItem* item = source.Item(args->item);
        if (item == nullptr) {
            std::cerr << "carvel-cli: " << args->file << " lists " << count
                      << " item(s); there is no item " << args->item << '\n';
            return 2;
        }
        const std::string out = WithDefaultExtension(args->out, "ICO");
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
            SaveImageAsBmp(out, set->images.front(), messages, &png);
        } else {
            WriteIcoFile(*set, out, messages);
        }
        return messages.count == 0 ? 0 : 1;
    }

    const std::filesystem::path dir = PathFromUtf8(args->out);
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (!std::filesystem::is_directory(dir)) {
        std::cerr << "carvel-cli: cannot create the directory " << args->out << '\n';
        return 1;
    }
    std::set<std::string> used;
    bool ok = true;
    for (const ListItem& item : source.Items()) {
        const auto set = source.ReadItemSet(item, messages);
        if (set == nullptr || set->images.empty()) {
            std::cerr << "carvel-cli: " << item.text << ": 没有可保存的图标资源!\n";
            ok = false;
            continue;
        }
        // Names that differ only in characters a file name cannot hold get numbered.
        const std::string base = SafeFileName(BaseNameFor(item, args->file));
        std::string unique = base;
        for (int n = 2; used.count(FoldedName(unique)) != 0; ++n) {
            unique = base + "-" + std::to_string(n);
        }
        used.insert(FoldedName(unique));
        ok = WriteIcoFile(*set, Utf8FromPath(dir / PathFromUtf8(unique + ".ico")), messages) && ok;
        if (!args->png) {
            continue;
        }
        for (std::size_t j = 0; j < set->images.size(); ++j) {
            const IconImage& image = set->images[j];
            const auto path = dir / PathFromUtf8(unique + "-" + std::to_string(j) + ".png");
            if (image.png) {
                // Already a PNG stream: kept byte for byte.
                ok = WriteBytes(path, image.block) && ok;
                continue;
            }
            const auto picture = MakeIconHandle(image, &png);
            if (!picture) {
                std::cerr << "carvel-cli: " << item.text << ": image " << j << " cannot be drawn\n";
                ok = false;
                continue;
            }
            const auto encoded = EncodePngImage(*picture);
            if (!encoded) {
                std::cerr << "carvel-cli: " << item.text << ": image " << j << ": "
                          << encoded.error().detail << '\n';
                ok = false;
                continue;
            }
            if (!WriteBytes(path, *encoded)) {
                std::cerr << "carvel-cli: cannot write " << Utf8FromPath(path) << '\n';
                ok = false;
            }
        }
    }
    return ok && messages.count == 0 ? 0 : 1;
}
