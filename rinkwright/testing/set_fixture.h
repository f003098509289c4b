#pragma once

#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/set_files.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>

namespace rinkwright::testing {

// A fresh directory under the system's temporary directory, removed with everything in it
// when the test ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

Bytes ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);
// Every file of a folder (not its subfolders) by name, with its bytes: what a command that
// must change nothing is compared against.
std::map<std::string, Bytes> FolderBytes(const std::filesystem::path& directory);

// Puts bytes at a 1-based position, growing the buffer as needed.
void Put(Bytes& file, std::uint64_t position, std::initializer_list<std::uint8_t> bytes);
void PutText(Bytes& file, std::uint64_t position, const std::string& text);

// The smallest whole set: a team file of 28 records and a farm file of 28 blocks whose
// pointers are all empty (FF), a free pointer of 0, empty player files and a schedule.
// Tests put their players in by hand at positions they compute themselves.
struct TinySet {
    std::map<SetFile, Bytes> files;

    TinySet();
    Bytes& operator[](SetFile f) { return files[f]; }
    // Writes every file as prefix + name into `directory`; returns DatabasePath.
    std::string WriteTo(const std::filesystem::path& directory, const std::string& prefix,
                        bool upperCaseNames = false) const;
};

} // namespace rinkwright::testing
