#pragma once

#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rinkwright {

// One open file. Offsets here are 0-based; every call either does all it was asked or
// fails with the system's reason.
class OpenFile {
public:
    virtual ~OpenFile() = default;
    virtual Result<std::uint64_t> Size() const = 0;
    // Fills `into` from `offset`; fails unless every byte is there.
    virtual Status ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const = 0;
    virtual Status WriteAt(std::uint64_t offset, ByteView bytes) = 0;
    virtual Status Truncate(std::uint64_t size) = 0;
    // Flushes the file's data to the disk.
    virtual Status Sync() = 0;
};

// An advisory lock held for as long as the object lives.
class FileLock {
public:
    virtual ~FileLock() = default;
};

enum class OpenMode {
    Read,   // an existing regular file
    Update, // an existing regular file, for reading and writing
    Create, // created, or emptied when it is there
};

// The file-system services the program needs, behind an interface so that a test can make
// any one of them fail. The virtual calls are the whole of what reaches the system; the
// rest are built on them. Positions of the convenience calls are 1-based (position p is
// offset p - 1).
class FileAccess {
public:
    virtual ~FileAccess() = default;

    // The names of the entries of a directory (empty when it cannot be read).
    virtual std::vector<std::string> List(const std::filesystem::path& directory) const = 0;
    // True for a regular file only.
    virtual bool Exists(const std::filesystem::path& path) const = 0;
    // Anything that is not a regular file (a directory, a pipe, a device) is refused as a
    // file that cannot be read, before a byte is read from it.
    virtual Result<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& path,
                                                   OpenMode mode) const = 0;
    // Replaces `to` in one step.
    virtual Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Removing a file that is not there succeeds.
    virtual Status Remove(const std::filesystem::path& path) = 0;
    // Makes the entries of a directory (new, renamed and removed files) durable.
    virtual Status SyncDirectory(const std::filesystem::path& directory) = 0;
    // An exclusive advisory lock on an existing file, taken without waiting. Within one
    // process the same file can be locked again; another process is refused.
    virtual Result<std::unique_ptr<FileLock>> Lock(const std::filesystem::path& path) = 0;
    // Whether `path` is a symbolic link (or, on Windows, another reparse point), whatever it
    // leads to. A file layer without links says no.
    virtual bool IsLink(const std::filesystem::path& path) const;
    // Whether files can be created, renamed and removed in `directory`; the reason when not.
    // Asked before an operation begins, so that a refusal changes nothing.
    virtual Status CanChangeEntries(const std::filesystem::path& directory) const;

    Result<Bytes> ReadAll(const std::filesystem::path& path) const;
    // Fails unless all `count` bytes are there.
    Result<Bytes> ReadAt(const std::filesystem::path& path, std::uint64_t position,
                         std::size_t count) const;
    // Writes into an existing file; a write may extend it but never start past its end.
    Status WriteAt(const std::filesystem::path& path, std::uint64_t position, ByteView bytes);
    // Creates or replaces a file with exactly these bytes; the old file stays whole until
    // the new one is complete on disk.
    Status WriteAll(const std::filesystem::path& path, ByteView bytes);
    Status CopyOver(const std::filesystem::path& from, const std::filesystem::path& to);
    Status CreateText(const std::filesystem::path& path, std::string_view text);
};

} // namespace rinkwright
