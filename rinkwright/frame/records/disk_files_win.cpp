#include "rinkwright/frame/records/disk_files.h"
#include "rinkwright/frame/records/file_errors.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <system_error>
#include <tuple>
#include <vector>
#include <windows.h>

// DiskFiles on Windows: wide names throughout, positioned ReadFile/WriteFile, the file's
// own byte-range lock for the set's lock.
namespace rinkwright {
namespace fs = std::filesystem;
using file_errors::FileError;

namespace {

// The system's own words for an error, as UTF-8 and without the closing full stop and
// line break, like the POSIX reasons.
std::string Reason(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason;
    if (length > 0 && text != nullptr) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr,
                                              0, nullptr, nullptr);
        if (bytes > 0) {
            reason.resize(static_cast<std::size_t>(bytes));
            WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), reason.data(), bytes,
                                nullptr, nullptr);
        }
    }
    if (text != nullptr) {
        LocalFree(text);
    }
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == ' ' || reason.back() == '.')) {
        reason.pop_back();
    }
    if (reason.empty()) {
        reason = "system error " + std::to_string(error);
    }
    return reason;
}

Error SystemError(const fs::path& p, std::string_view what, DWORD error) {
    return file_errors::SystemError(p, what, Reason(error));
}

// Other programs may read, write and rename the set's files while they are open here, as
// they may on POSIX systems: without FILE_SHARE_DELETE a staged file could not be renamed
// over a file the set holds open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Why an open handle is not a regular file, or empty when it is one. Pipes and devices are
// refused before anything is read from them.
std::string_view NotAFile(HANDLE handle) {
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        return " (it is not a file)";
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        return " (it is not a file)";
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return " (it is a directory)";
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        return " (it is not a file)";
    }
    return {};
}

OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

// One call moves at most this much, so that the count fits a DWORD.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;

class DiskFile final : public OpenFile {
public:
    DiskFile(HANDLE handle, fs::path path, bool writable)
        : handle_(handle), path_(std::move(path)), writable_(writable) {}
    ~DiskFile() override { CloseHandle(handle_); }
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    Result<std::uint64_t> Size() const override {
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(handle_, &size)) {
            return SystemError(path_, "cannot be measured", GetLastError());
        }
        return static_cast<std::uint64_t>(size.QuadPart);
    }

    Status ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const override {
        std::size_t done = 0;
        while (done < into.size()) {
            OVERLAPPED at = At(offset + done);
            const auto want = static_cast<DWORD>(std::min(into.size() - done, kMaxTransfer));
            DWORD got = 0;
            if (!ReadFile(handle_, into.data() + done, want, &got, &at)) {
                const DWORD error = GetLastError();
                if (error == ERROR_HANDLE_EOF) {
                    return FileError(path_, "could not be read to its end");
                }
                return SystemError(path_, "could not be read", error);
            }
            if (got == 0) {
                return FileError(path_, "could not be read to its end");
            }
            done += got;
        }
        return Ok();
    }

    Status WriteAt(std::uint64_t offset, ByteView bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            OVERLAPPED at = At(offset + done);
            const auto want = static_cast<DWORD>(std::min(bytes.size() - done, kMaxTransfer));
            DWORD put = 0;
            if (!WriteFile(handle_, bytes.data() + done, want, &put, &at) || put == 0) {
                const DWORD error = put == 0 && GetLastError() == ERROR_SUCCESS
                                        ? static_cast<DWORD>(ERROR_WRITE_FAULT)
                                        : GetLastError();
                return SystemError(
                    path_, "could not be written at position " + std::to_string(offset + 1), error);
            }
            done += put;
        }
        return Ok();
    }

    Status Truncate(std::uint64_t size) override {
        LARGE_INTEGER to{};
        to.QuadPart = static_cast<LONGLONG>(size);
        if (!SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_)) {
            return SystemError(path_, "could not be resized", GetLastError());
        }
        return Ok();
    }

    Status Sync() override {
        // FlushFileBuffers needs write access; nothing was written through a handle opened
        // for reading, so there is nothing of its own to flush.
        if (!writable_) {
            return Ok();
        }
        if (!FlushFileBuffers(handle_)) {
            return SystemError(path_, "could not be flushed to disk", GetLastError());
        }
        return Ok();
    }

private:
    HANDLE handle_;
    fs::path path_;
    bool writable_;
};

// A file's identity: its volume and its index on that volume.
using FileId = std::tuple<DWORD, DWORD, DWORD>;

// One lock per file and process: a byte-range lock conflicts between two handles of one
// process too, and a window reopened in the same run must not lock itself out.
struct LockRegistry {
    struct Held {
        HANDLE handle;
        int users;
    };
    std::mutex mutex;
    std::map<FileId, Held> held;

    // Never destroyed: a set held open by another static object unlocks after it would be.
    static LockRegistry& Get() {
        static auto* registry = new LockRegistry;
        return *registry;
    }
};

class DiskLock final : public FileLock {
public:
    explicit DiskLock(FileId id) : id_(id) {}
    ~DiskLock() override {
        LockRegistry& r = LockRegistry::Get();
        std::lock_guard guard(r.mutex);
        auto it = r.held.find(id_);
        if (it != r.held.end() && --it->second.users == 0) {
            CloseHandle(it->second.handle); // closing the handle releases its locks
            r.held.erase(it);
        }
    }
    DiskLock(const DiskLock&) = delete;
    DiskLock& operator=(const DiskLock&) = delete;

private:
    FileId id_;
};

// Windows' byte-range locks are mandatory: a locked byte cannot be read or written through
// any other handle, even of this process. The lock is therefore taken on one byte far past
// any data the file will hold, which nobody reads, so that it acts as an advisory lock.
constexpr std::uint64_t kLockOffset = std::uint64_t{1} << 62;

// A target that is open somewhere (the set keeps its files open, with FILE_SHARE_DELETE)
// cannot be replaced by MoveFileExW; a rename with POSIX semantics replaces it, and the
// open handles keep the old file until they close, as on POSIX systems.
// Windows 10's FileRenameInfoEx, which MinGW's headers offer only to newer targets.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

bool RenameOverOpenFile(const fs::path& from, const fs::path& to) {
    const HANDLE handle = CreateFileW(from.c_str(), DELETE | SYNCHRONIZE, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    std::error_code ec;
    const std::wstring target = fs::absolute(to, ec).wstring();
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    const std::size_t size = sizeof(FILE_RENAME_INFO) + nameBytes;
    std::vector<std::uint64_t> storage(size / sizeof(std::uint64_t) + 1);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
    // The first member is ReplaceIfExists, or in the same place the Flags of
    // FileRenameInfoEx.
    const DWORD flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    std::memcpy(info, &flags, sizeof(flags));
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, target.data(), nameBytes);
    const bool renamed = !ec && SetFileInformationByHandle(handle, kFileRenameInfoEx, info,
                                                           static_cast<DWORD>(size));
    CloseHandle(handle);
    return renamed;
}

// Without POSIX renames (before Windows 10, and under Wine) a file open elsewhere can
// still be renamed, though not replaced: it steps aside under a name of its own, the new
// file takes the name, and the old one is removed (it goes when its last handle closes).
// The name is missing only between the two renames; a journalled rename is made again
// from the journal should the program stop there.
bool RenameAsideAndReplace(const fs::path& from, const fs::path& to) {
    static std::atomic<unsigned> counter{0};
    fs::path aside = to;
    aside += L".old-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
    if (!MoveFileExW(to.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) {
        return false;
    }
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        MoveFileExW(aside.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH);
        SetLastError(error);
        return false;
    }
    DeleteFileW(aside.c_str());
    return true;
}

} // namespace

bool DiskFiles::Exists(const fs::path& path) const {
    // Opened without access to its contents: the attributes alone do not tell a device
    // such as NUL from a file.
    const HANDLE handle = CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool file = NotAFile(handle).empty();
    CloseHandle(handle);
    return file;
}

Result<std::unique_ptr<OpenFile>> DiskFiles::Open(const fs::path& path, OpenMode mode) const {
    DWORD access = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    std::string_view failure;
    switch (mode) {
    case OpenMode::Read:
        failure = "cannot be opened for reading";
        break;
    case OpenMode::Update:
        access = GENERIC_READ | GENERIC_WRITE;
        failure = "cannot be opened for writing";
        break;
    case OpenMode::Create:
        access = GENERIC_READ | GENERIC_WRITE;
        disposition = CREATE_ALWAYS;
        failure = "cannot be created";
        break;
    }
    if (mode != OpenMode::Read) {
        // A link in a set's folder must not lead a write outside it.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            return FileError(path, std::string(failure) + " (it is a link to another file)");
        }
    }
    // Backup semantics lets a directory open too, so that it is refused as a directory
    // rather than with the system's "Access is denied".
    const HANDLE handle = CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return FileError(path, std::string(failure) + " (it is a directory)");
        }
        return SystemError(path, failure, error);
    }
    if (const std::string_view why = NotAFile(handle); !why.empty()) {
        CloseHandle(handle);
        return FileError(path, std::string(failure) + std::string(why));
    }
    return std::unique_ptr<OpenFile>(
        std::make_unique<DiskFile>(handle, path, mode != OpenMode::Read));
}

// Whether a folder's entries can be changed is a matter of its access list, which only an
// attempt answers; the journal's own creation is that attempt, before anything changes.
Status DiskFiles::CanChangeEntries(const fs::path&) const {
    return Ok();
}

Status DiskFiles::Rename(const fs::path& from, const fs::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return Ok();
    }
    const DWORD error = GetLastError();
    if (error != ERROR_ACCESS_DENIED) {
        return SystemError(to, "could not be replaced", error);
    }
    if (RenameOverOpenFile(from, to) || RenameAsideAndReplace(from, to)) {
        return Ok();
    }
    return SystemError(to, "could not be replaced", error);
}

Status DiskFiles::Remove(const fs::path& path) {
    if (!DeleteFileW(path.c_str())) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            return SystemError(path, "could not be removed", error);
        }
    }
    return Ok();
}

// NTFS journals its own metadata: a created, renamed or removed entry is durable once the
// call that made it returns (MoveFileExW is asked to write through), and Windows offers no
// flush of a directory's entries, so there is nothing to do here.
Status DiskFiles::SyncDirectory(const fs::path&) {
    return Ok();
}

Result<std::unique_ptr<FileLock>> DiskFiles::Lock(const fs::path& path) {
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return SystemError(path, "cannot be opened for reading", GetLastError());
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!NotAFile(handle).empty() || !GetFileInformationByHandle(handle, &info)) {
        CloseHandle(handle);
        return FileError(path, "cannot be opened for reading (it is not a file)");
    }
    const FileId id{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    LockRegistry& r = LockRegistry::Get();
    std::lock_guard guard(r.mutex);
    if (auto it = r.held.find(id); it != r.held.end()) {
        CloseHandle(handle);
        ++it->second.users;
        return std::unique_ptr<FileLock>(std::make_unique<DiskLock>(id));
    }
    OVERLAPPED at = At(kLockOffset);
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
            return FileError(path, "the database is in use by another program");
        }
        return SystemError(path, "cannot be locked", error);
    }
    r.held.emplace(id, LockRegistry::Held{handle, 1});
    return std::unique_ptr<FileLock>(std::make_unique<DiskLock>(id));
}

} // namespace rinkwright
