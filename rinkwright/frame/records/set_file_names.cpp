/*
 * Turns each kind of set file into its file name, and cuts a chosen key file's path down to the
 * base those names are appended to.
 */
#include "rinkwright/frame/records/set_file_names.h"

#include "rinkwright/frame/records/path_text.h"

#include <algorithm>

namespace rinkwright {
namespace fs = std::filesystem;

std::string_view SetFileSuffix(SetFile file) {
    switch (file) {
    case SetFile::Key:
        return "key";
    case SetFile::Pointer:
        return "pnt";
    case SetFile::Attribute:
        return "att";
    case SetFile::Season:
        return "sea";
    case SetFile::Career:
        return "car";
    case SetFile::TeamHistory:
        return "crt";
    case SetFile::LatestGames:
        return "cur";
    case SetFile::Team:
        return "tem";
    case SetFile::Farm:
        return "frm";
    case SetFile::Settings:
        return "set";
    case SetFile::Schedule:
        return "sch";
    }
    return {};
}

bool HasWorkingCopy(SetFile file) {
    return std::find(kWorkingCopyOrder.begin(), kWorkingCopyOrder.end(), file) !=
           kWorkingCopyOrder.end();
}

std::string SetFileName(SetFile file, Copy copy) {
    return std::string(SetFileSuffix(file)) + (copy == Copy::Set ? ".db" : ".tmp");
}

std::string DatabasePathOf(const fs::path& keyFile) {
    const std::string full = Utf8FromPath(keyFile);
    const std::string own = Utf8FromPath(keyFile.filename());
    // Keeps the directory and at most five bytes of the file's own name: "/data/ABCDEkey.db" keeps
    // 17 - 11 + 5 = 11 bytes, giving "/data/ABCDE". The min stops a name shorter than five from
    // pushing the length past the end of the path.
    const std::size_t keep = full.size() - own.size() + std::min<std::size_t>(5, own.size());
    return full.substr(0, keep);
}

} // namespace rinkwright
