#pragma once

#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/result.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rinkwright {

// The files of a database set. Each is named DatabasePath + suffix + ".db", its working
// copy (where it has one) DatabasePath + suffix + ".tmp".
enum class SetFile {
    Key,
    Pointer,
    Attribute,
    Season,
    Career,
    TeamHistory,
    LatestGames,
    Team,
    Farm,
    Settings,
    Schedule,
};

enum class Copy { Set, Working };

inline constexpr std::array kAllSetFiles = {
    SetFile::Key,    SetFile::Pointer,     SetFile::Attribute,   SetFile::Season,
    SetFile::Career, SetFile::TeamHistory, SetFile::LatestGames, SetFile::Team,
    SetFile::Farm,   SetFile::Settings,    SetFile::Schedule};

// The files that get working copies, in the order they are copied and restored.
inline constexpr std::array kWorkingCopyOrder = {
    SetFile::Attribute, SetFile::Career, SetFile::Farm, SetFile::Key,
    SetFile::Pointer,   SetFile::Season, SetFile::Team};

std::string_view SetFileSuffix(SetFile file); // "key", "pnt", ...
bool HasWorkingCopy(SetFile file);
// "key.db" or "key.tmp", as the lower-case canonical spelling.
std::string SetFileName(SetFile file, Copy copy = Copy::Set);

// The game's default set: files without a prefix, named after their set file.
struct DefaultSetName {
    SetFile file;
    std::string_view name;
};
inline constexpr std::array<DefaultSetName, 9> kDefaultSetNames = {{
    {SetFile::Attribute, "att.db"},
    {SetFile::Career, "stats95.db"},
    {SetFile::TeamHistory, "carteams.db"},
    {SetFile::Farm, "farm.db"},
    {SetFile::Key, "key.db"},
    {SetFile::Pointer, "pointer.db"},
    {SetFile::Schedule, "schedule.db"},
    {SetFile::Season, "season.db"},
    {SetFile::Team, "teams.db"},
}};
std::string_view DefaultSetNameOf(SetFile file); // empty for a file the default set lacks

// The file-system services the program needs, behind an interface so that a test can make
// any one of them fail. Positions are 1-based (position p is offset p - 1).
class FileAccess {
public:
    virtual ~FileAccess() = default;

    // The names of the entries of a directory (empty when it cannot be read).
    virtual std::vector<std::string> List(const std::filesystem::path& directory) const = 0;
    virtual bool Exists(const std::filesystem::path& path) const = 0;
    virtual Result<Bytes> ReadAll(const std::filesystem::path& path) const = 0;
    // Fails unless all `count` bytes are there.
    virtual Result<Bytes> ReadAt(const std::filesystem::path& path, std::uint64_t position,
                                 std::size_t count) const = 0;
    // Writes into an existing file; a write may extend it but never start past its end.
    virtual Status WriteAt(const std::filesystem::path& path, std::uint64_t position,
                           ByteView bytes) = 0;
    // Creates or replaces a file with exactly these bytes.
    virtual Status WriteAll(const std::filesystem::path& path, ByteView bytes) = 0;
    virtual Status CopyOver(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Removing a file that is not there succeeds.
    virtual Status Remove(const std::filesystem::path& path) = 0;
    virtual Status CreateText(const std::filesystem::path& path, std::string_view text) = 0;
};

// The real file system.
class DiskFiles final : public FileAccess {
public:
    std::vector<std::string> List(const std::filesystem::path& directory) const override;
    bool Exists(const std::filesystem::path& path) const override;
    Result<Bytes> ReadAll(const std::filesystem::path& path) const override;
    Result<Bytes> ReadAt(const std::filesystem::path& path, std::uint64_t position,
                         std::size_t count) const override;
    Status WriteAt(const std::filesystem::path& path, std::uint64_t position,
                   ByteView bytes) override;
    Status WriteAll(const std::filesystem::path& path, ByteView bytes) override;
    Status CopyOver(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Status Remove(const std::filesystem::path& path) override;
    Status CreateText(const std::filesystem::path& path, std::string_view text) override;
};

// The game wrote its sets on a file system that ignores case, so ABCDEKEY.DB and
// abcdekey.db are the same set. Finds `name` in `directory` regardless of case; a name
// that is not there yet is spelled like the first of `siblings` that is (same case for the
// part after `prefixLength` characters, the sibling's own spelling of the prefix), or as
// given when none is.
std::filesystem::path MatchCase(const FileAccess& files, const std::filesystem::path& directory,
                                std::string_view name, std::size_t prefixLength,
                                const std::vector<std::string>& siblings);

// DatabasePath of a chosen key file: its directory plus the first five characters of
// its own name.
std::string DatabasePathOf(const std::filesystem::path& keyFile);

// One open database set: DatabasePath (directory + five-character prefix) and the files
// named from it.
class SetFiles {
public:
    SetFiles(FileAccess& files, std::string databasePath);

    const std::string& DatabasePath() const { return databasePath_; }
    FileAccess& Files() const { return *files_; }

    // The path of a set file as it exists on disk, or as a new file would be spelled.
    std::filesystem::path Path(SetFile file, Copy copy = Copy::Set) const;
    // The file name for messages: prefix + suffix, e.g. "ABCDEkey.db".
    std::string DisplayName(SetFile file, Copy copy = Copy::Set) const;

    Result<Bytes> ReadAll(SetFile file) const;
    Result<Bytes> Read(SetFile file, std::uint64_t position, std::size_t count) const;
    Status Write(SetFile file, std::uint64_t position, ByteView bytes) const;

    // Set file over its working copy (Open), working copy over set file (Undo), removal of
    // the working copy (Quit; a missing one is skipped).
    Status TakeWorkingCopy(SetFile file) const;
    Status RestoreWorkingCopy(SetFile file) const;
    Status RemoveWorkingCopy(SetFile file) const;

private:
    FileAccess* files_;
    std::string databasePath_;
    std::filesystem::path directory_;
    std::string prefix_;
};

// The default set at a typed path. The answer is used as typed with the file names
// appended directly, as the prompts ask for a path ending in a separator; names are
// matched regardless of case, like the set's own.
std::filesystem::path DefaultSetPath(const FileAccess& files, std::string_view typedPath,
                                     std::string_view name);

} // namespace rinkwright
