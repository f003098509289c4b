#include "rinkwright/frame/records/set_files.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace rinkwright {
namespace fs = std::filesystem;

namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

bool IsUpperCaseText(std::string_view s) {
    const bool hasUpper =
        std::any_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    const bool hasLower =
        std::any_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    return hasUpper && !hasLower;
}

std::string PathText(const fs::path& p) {
    return p.string();
}

Error FileError(const fs::path& p, std::string_view what) {
    return Fail(PathText(p) + ": " + std::string(what));
}

std::string FindIgnoringCase(const std::vector<std::string>& entries, std::string_view name) {
    for (const std::string& e : entries) {
        if (SameIgnoringCase(e, name)) {
            return e;
        }
    }
    return {};
}

} // namespace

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

std::string_view DefaultSetNameOf(SetFile file) {
    for (const auto& entry : kDefaultSetNames) {
        if (entry.file == file) {
            return entry.name;
        }
    }
    return {};
}

// --- DiskFiles ---------------------------------------------------------------------------

std::vector<std::string> DiskFiles::List(const fs::path& directory) const {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(directory.empty() ? fs::path(".") : directory, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

bool DiskFiles::Exists(const fs::path& path) const {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

Result<Bytes> DiskFiles::ReadAll(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return FileError(path, "cannot be opened for reading");
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return FileError(path, "cannot be measured");
    }
    in.seekg(0, std::ios::beg);
    Bytes bytes(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return FileError(path, "could not be read to its end");
    }
    return bytes;
}

Result<Bytes> DiskFiles::ReadAt(const fs::path& path, std::uint64_t position,
                                std::size_t count) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return FileError(path, "cannot be opened for reading");
    }
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    const auto size = static_cast<std::uint64_t>(end < 0 ? 0 : end);
    if (position < 1 || position - 1 > size || count > size - (position - 1)) {
        return FileError(path, "expected " + std::to_string(count) + " bytes at position " +
                                   std::to_string(position) + ", but the file has only " +
                                   std::to_string(size) + " bytes");
    }
    in.seekg(static_cast<std::streamoff>(position - 1), std::ios::beg);
    Bytes bytes(count);
    if (count > 0 &&
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count))) {
        return FileError(path, "could not be read at position " + std::to_string(position));
    }
    return bytes;
}

Status DiskFiles::WriteAt(const fs::path& path, std::uint64_t position, ByteView bytes) {
    std::error_code ec;
    const std::uint64_t size = fs::file_size(path, ec);
    if (ec) {
        return FileError(path, "cannot be opened for writing");
    }
    if (position < 1 || position - 1 > size) {
        return FileError(path, "cannot write at position " + std::to_string(position) +
                                   ", past the end of the file (" + std::to_string(size) +
                                   " bytes)");
    }
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) {
        return FileError(path, "cannot be opened for writing");
    }
    out.seekp(static_cast<std::streamoff>(position - 1), std::ios::beg);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
        return FileError(path, "could not be written at position " + std::to_string(position));
    }
    return Ok();
}

Status DiskFiles::WriteAll(const fs::path& path, ByteView bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return FileError(path, "cannot be created");
    }
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
        return FileError(path, "could not be written");
    }
    return Ok();
}

Status DiskFiles::CopyOver(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) {
        return FileError(from, "cannot be copied: the file does not exist");
    }
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        return Fail(PathText(from) + " could not be copied to " + PathText(to) + ": " +
                    ec.message());
    }
    return Ok();
}

Status DiskFiles::Remove(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) {
        return FileError(path, "could not be removed: " + ec.message());
    }
    return Ok();
}

Status DiskFiles::CreateText(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return FileError(path, "cannot be created");
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
        return FileError(path, "could not be written");
    }
    return Ok();
}

// --- names -------------------------------------------------------------------------------

fs::path MatchCase(const FileAccess& files, const fs::path& directory, std::string_view name,
                   std::size_t prefixLength, const std::vector<std::string>& siblings) {
    const fs::path exact = directory / std::string(name);
    if (files.Exists(exact)) {
        return exact;
    }
    const std::vector<std::string> entries = files.List(directory);
    if (std::string found = FindIgnoringCase(entries, name); !found.empty()) {
        return directory / found;
    }
    for (const std::string& sibling : siblings) {
        const std::string found = FindIgnoringCase(entries, sibling);
        if (found.empty() || found.size() < prefixLength) {
            continue;
        }
        std::string spelled(found.substr(0, std::min(prefixLength, name.size())));
        std::string rest(name.substr(std::min(prefixLength, name.size())));
        if (IsUpperCaseText(std::string_view(found).substr(prefixLength))) {
            std::transform(rest.begin(), rest.end(), rest.begin(), Upper);
        }
        return directory / (spelled + rest);
    }
    return exact;
}

std::string DatabasePathOf(const fs::path& keyFile) {
    const std::string full = keyFile.string();
    const std::string own = keyFile.filename().string();
    const std::size_t keep = full.size() - own.size() + std::min<std::size_t>(5, own.size());
    return full.substr(0, keep);
}

// --- SetFiles ----------------------------------------------------------------------------

SetFiles::SetFiles(FileAccess& files, std::string databasePath)
    : files_(&files), databasePath_(std::move(databasePath)) {
    const fs::path p(databasePath_);
    directory_ = p.parent_path();
    prefix_ = p.filename().string();
}

fs::path SetFiles::Path(SetFile file, Copy copy) const {
    std::vector<std::string> siblings;
    siblings.reserve(kAllSetFiles.size());
    for (SetFile f : kAllSetFiles) {
        siblings.push_back(prefix_ + SetFileName(f, Copy::Set));
    }
    return MatchCase(*files_, directory_, prefix_ + SetFileName(file, copy), prefix_.size(),
                     siblings);
}

std::string SetFiles::DisplayName(SetFile file, Copy copy) const {
    return Path(file, copy).filename().string();
}

Result<Bytes> SetFiles::ReadAll(SetFile file) const {
    return files_->ReadAll(Path(file));
}

Result<Bytes> SetFiles::Read(SetFile file, std::uint64_t position, std::size_t count) const {
    return files_->ReadAt(Path(file), position, count);
}

Status SetFiles::Write(SetFile file, std::uint64_t position, ByteView bytes) const {
    return files_->WriteAt(Path(file), position, bytes);
}

Status SetFiles::TakeWorkingCopy(SetFile file) const {
    return files_->CopyOver(Path(file, Copy::Set), Path(file, Copy::Working));
}

Status SetFiles::RestoreWorkingCopy(SetFile file) const {
    return files_->CopyOver(Path(file, Copy::Working), Path(file, Copy::Set));
}

Status SetFiles::RemoveWorkingCopy(SetFile file) const {
    const fs::path copy = Path(file, Copy::Working);
    if (!files_->Exists(copy)) {
        return Ok();
    }
    return files_->Remove(copy);
}

fs::path DefaultSetPath(const FileAccess& files, std::string_view typedPath,
                        std::string_view name) {
    const fs::path joined(std::string(typedPath) + std::string(name));
    std::vector<std::string> siblings;
    for (const auto& entry : kDefaultSetNames) {
        siblings.emplace_back(entry.name);
    }
    return MatchCase(files, joined.parent_path(), joined.filename().string(), 0, siblings);
}

} // namespace rinkwright
