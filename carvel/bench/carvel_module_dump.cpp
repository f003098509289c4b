// carvel-module-dump: the command line's module work through the module reader, for
// timing against other tools. `list FILE` prints one line per group icon in directory
// order; `extract FILE --all -o DIR` writes every group as DIR/<id or name>.ico;
// `build-sample GROUPS OUT [SHAPE]` writes a module with that many groups (the
// benchmark's).
#include "carvel/images/ico_file.h"
#include "carvel/modules/module_internal.h"
#include "carvel/testing/module_builder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class StderrMessages final : public carvel::IMessageSink {
public:
    void ShowMessage(const std::string& text, const std::string& caption) override {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
};

// Ids as decimal, names with anything but letters, digits, '-', '_' and '.' replaced.
std::string SafeFileName(const carvel::GroupKey& key) {
    if (key.IsId()) {
        return std::to_string(std::get<std::uint16_t>(key.value));
    }
    std::string name;
    for (const char16_t c : std::get<std::u16string>(key.value)) {
        const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                           (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u'.';
        name.push_back(plain ? static_cast<char>(c) : '_');
    }
    return name.empty() || name.front() == '.' ? "_" + name : name;
}

std::unique_ptr<carvel::ModuleFile> Open(const std::string& path) {
    auto opened = carvel::OpenModule(path);
    if (auto* failure = (opened ? nullptr : &opened.error())) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), failure->detail.c_str());
        return nullptr;
    }
    return std::move((opened).value());
}

int List(const std::string& path) {
    auto module = Open(path);
    if (!module) {
        return 1;
    }
    std::string out;
    for (const carvel::GroupKey& key : module->GroupIcons()) {
        out += carvel::GroupItemText(key);
        out += '\t';
        const auto group = module->LoadGroupIcon(key);
        const auto entries = group ? carvel::ParseGroupDirectory(*group) : std::nullopt;
        if (entries) {
            for (const carvel::GroupEntry& e : *entries) {
                out += ' ' + std::to_string(e.width == 0 ? 256 : e.width) + 'x' +
                       std::to_string(e.height == 0 ? 256 : e.height) + '/' +
                       std::to_string(e.bitCount);
            }
        }
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

int Extract(const std::string& path, const std::string& dir) {
    auto module = Open(path);
    if (!module) {
        return 1;
    }
    std::filesystem::create_directories(dir);
    StderrMessages messages;
    int failures = 0;
    for (const carvel::GroupKey& key : module->GroupIcons()) {
        auto set = carvel::ReadModuleIconGroup(*module, path, &key, messages);
        if (!set || !carvel::WriteIcoFile(*set, dir + "/" + SafeFileName(key) + ".ico", messages)) {
            ++failures;
        }
    }
    return failures == 0 ? 0 : 2;
}

// `shape` is "small" (a 16x16 4-bit and a 32x32 8-bit image per group), "named" (the
// same under names) or "large" (one 192x192 32-bit image per group, about 150 KB).
int BuildSample(std::size_t groups, const std::string& out, const std::string& shapeName) {
    carvel::test::ManyGroupsShape shape;
    if (shapeName == "named") {
        shape.named = true;
    } else if (shapeName == "large") {
        shape.images = {{192, 32}};
    } else if (shapeName != "small") {
        std::fprintf(stderr, "unknown sample shape %s\n", shapeName.c_str());
        return 64;
    }
    const carvel::Bytes bytes = carvel::test::BuildManyGroupsPe(groups, shape);
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return file ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "list") == 0) {
        return List(argv[2]);
    }
    if (argc == 6 && std::strcmp(argv[1], "extract") == 0 && std::strcmp(argv[3], "--all") == 0 &&
        std::strcmp(argv[4], "-o") == 0) {
        return Extract(argv[2], argv[5]);
    }
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "build-sample") == 0) {
        return BuildSample(std::stoul(argv[2]), argv[3], argc == 5 ? argv[4] : "small");
    }
    std::fprintf(stderr, "usage: carvel-module-dump list FILE\n"
                         "       carvel-module-dump extract FILE --all -o DIR\n"
                         "       carvel-module-dump build-sample GROUPS OUT [small|named|large]\n");
    return 64;
}
