#pragma once

#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/file_access.h"
#include "rinkwright/frame/records/journal.h"
#include "rinkwright/frame/records/record_index.h"
#include "rinkwright/frame/records/result.h"
#include "rinkwright/frame/records/set_file_names.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rinkwright {

// What an open set knows about its files, shared by SetFiles (names, reads, the lock and the
// journal left by an earlier run) and SetTransaction (the writes of the running operation).
// Private to the set's own sources.
struct SetState {
    FileAccess* files = nullptr;
    std::string databasePath;
    std::filesystem::path directory;
    std::string prefix;

    // Names, resolved against one listing of the directory.
    std::optional<std::vector<std::string>> listing;
    std::array<std::optional<std::filesystem::path>, kSetFileCount * 2> paths;
    std::map<std::string, std::filesystem::path, std::less<>> ownPaths;

    struct Held {
        std::unique_ptr<OpenFile> handle;
        bool writable = false; // `handle` was opened for writing
        Bytes content;
        bool inOperation = false; // `content` is the running operation's view of the file
        bool resized = false;
        std::map<std::uint64_t, std::uint64_t> dirty; // offset -> end of each changed range
    };
    std::array<Held, kSetFileCount> held;

    std::unique_ptr<FileLock> lock;
    bool prepared = false;
    bool journalPending = false;         // a journal was left behind and must be settled first
    ConfirmDefaultSet confirmDefaultSet; // unset: an unfinished "Use as default" waits
    std::vector<std::string> notices;    // journals set aside, for the user

    int depth = 0;
    std::optional<Error> failed;
    // Default-set files of the running operation, each replaced by its staging copy.
    struct DefaultSetRename {
        std::filesystem::path target;
        std::uint8_t index = 0; // into kDefaultSetNames
    };
    std::vector<DefaultSetRename> renames;

    RecordIndex index;

    static std::size_t Slot(SetFile f) { return static_cast<std::size_t>(f); }
    Held& Of(SetFile f) { return held[Slot(f)]; }

    const std::vector<std::string>& Listing();
    std::vector<std::string> Siblings() const;
    const std::filesystem::path& PathOf(SetFile file, Copy copy);
    const std::filesystem::path& Own(std::string_view suffix);
    void ForgetNames();
    // The file opened once; a name that no longer opens is looked up again.
    Result<OpenFile*> Handle(SetFile file);
    // The file as it is on disk now, or as the running operation has it.
    Result<Held*> Current(SetFile file);
    Status Prepare();
    void Discard();
    static void MarkDirty(std::map<std::uint64_t, std::uint64_t>& dirty, std::uint64_t a,
                          std::uint64_t b);
    Status Write(SetFile file, std::uint64_t position, ByteView bytes);
    Status Replace(SetFile file, ByteView bytes);
    // Every file the operation writes opened for writing, and the folders it renames in
    // open to changes, before anything is journalled.
    Status CheckWritable(const std::vector<SetFile>& touched);
    Status Commit();
    Status Apply(const std::vector<SetFile>& touched);
};

} // namespace rinkwright
