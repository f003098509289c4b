#include "carvel/io/file_output.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

namespace carvel {
namespace {

// A name nobody else is likely to pick; the exclusive create decides in the end.
std::string TemporaryNameFor(const std::string& name, std::uint32_t processId) {
    static std::atomic<std::uint64_t> counter{0};
    const auto now =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::uint64_t x =
        now ^ (std::uint64_t{processId} << 32) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 10; ++i) {
        suffix.push_back(kDigits[x % 36]);
        x /= 36;
    }
    // Kept short enough that a long target name still leaves room for it.
    return "." + name.substr(0, 200) + "." + suffix + ".tmp";
}

} // namespace

// One piece, so one write call.
FilePieces WholeFile(std::span<const std::uint8_t> bytes) {
    return [bytes, given = false](std::span<const std::uint8_t>& piece) mutable {
        piece = given ? std::span<const std::uint8_t>() : bytes;
        given = true;
        return true;
    };
}

namespace {

// An extraction run again into the same folder finds most of its files there already,
// with the same bytes. Replacing each costs a rename over the old file, which ext4 follows
// with a flush of the new one, many times the writing; reading the old file and comparing
// costs about what writing it afresh does. The comparison goes a chunk at a time.
constexpr std::size_t kCompareChunk = 64 * 1024;

// How the bytes to be written compare with those of the file already there.
struct Compared {
    bool same = false;
    bool failed = false;                // the pieces could not be had
    std::uint64_t matched = 0;          // the leading bytes the old file already holds
    std::span<const std::uint8_t> rest; // of the piece where they part, from there on
    bool piecesTaken = false;           // every piece was taken (the end was seen)
};

// `readAt(offset, into)` fills `into` from the old file of `size` bytes or fails. Takes
// pieces only up to the first difference; what follows is still to be taken.
template <typename ReadAt>
Compared CompareWithFile(const ReadAt& readAt, std::uint64_t size, const FilePieces& pieces,
                         std::span<std::uint8_t> buffer) {
    Compared c;
    for (;;) {
        std::span<const std::uint8_t> piece;
        if (!pieces(piece)) {
            c.failed = true;
            return c;
        }
        if (piece.empty()) {
            c.piecesTaken = true;
            c.same = c.matched == size;
            return c;
        }
        while (!piece.empty()) {
            const std::size_t n = std::min(piece.size(), buffer.size());
            if (n > size - c.matched || !readAt(c.matched, buffer.first(n)) ||
                std::memcmp(buffer.data(), piece.data(), n) != 0) {
                c.rest = piece;
                return c;
            }
            c.matched += n;
            piece = piece.subspan(n);
        }
    }
}

// The whole new file as pieces once a comparison has found a difference: the bytes both
// share, read again from the old file, then the rest of the piece where they parted, then
// the pieces not yet taken. `doneWithOld` runs once the old file is no longer needed.
template <typename ReadAt, typename Done>
FilePieces AfterComparison(const ReadAt& readAt, const Compared& c, const FilePieces& pieces,
                           std::span<std::uint8_t> buffer, const Done& doneWithOld) {
    return [&readAt, &c, &pieces, buffer, &doneWithOld, copied = std::uint64_t{0},
            restGiven = false](std::span<const std::uint8_t>& piece) mutable {
        if (copied < c.matched) {
            const auto n = static_cast<std::size_t>(
                std::min<std::uint64_t>(buffer.size(), c.matched - copied));
            if (!readAt(copied, buffer.first(n))) {
                return false;
            }
            piece = buffer.first(n);
            copied += n;
            return true;
        }
        if (!restGiven) {
            restGiven = true;
            doneWithOld();
            if (!c.rest.empty()) {
                piece = c.rest;
                return true;
            }
        }
        if (c.piecesTaken) {
            piece = {};
            return true;
        }
        return pieces(piece);
    };
}

} // namespace
} // namespace carvel

#ifdef _WIN32

#include "carvel/io/file_io.h"

#include <algorithm>
#include <filesystem>
#include <windows.h>

namespace carvel {

namespace {

// The system's text for `error`, in UTF-8 and without the line end FormatMessage adds.
std::string SystemText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = length != 0 && text != nullptr ? std::wstring(text, length) : L"";
    LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ')) {
        wide.pop_back();
    }
    if (wide.empty()) {
        return "error " + std::to_string(error);
    }
    return Utf8FromPath(std::filesystem::path(wide));
}

WriteResult::Error Fail(WriteError code, DWORD error, const std::string& what) {
    const std::string text = SystemText(error);
    return {code, text, what + ": " + text, static_cast<int>(error)};
}

std::string TemporaryName(const std::string& name) {
    return TemporaryNameFor(name, static_cast<std::uint32_t>(GetCurrentProcessId()));
}

// Created only when nothing has the name; a link standing there is the link itself
// (FILE_FLAG_OPEN_REPARSE_POINT), so the create fails instead of following it.
HANDLE CreateExclusive(const std::filesystem::path& path) {
    return CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool Taken(DWORD error) {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

bool WriteAll(HANDLE file, std::span<const std::uint8_t> bytes, DWORD& error) {
    constexpr std::size_t kMaxCall = 1u << 30;
    while (!bytes.empty()) {
        const auto asked = static_cast<DWORD>(std::min(bytes.size(), kMaxCall));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), asked, &written, nullptr)) {
            error = GetLastError();
            return false;
        }
        if (written == 0) {
            error = ERROR_WRITE_FAULT;
            return false;
        }
        bytes = bytes.subspan(written);
    }
    return true;
}

bool WritePieces(HANDLE file, const FilePieces& pieces, DWORD& error, std::uint64_t& total) {
    for (;;) {
        std::span<const std::uint8_t> piece;
        if (!pieces(piece)) {
            error = ERROR_READ_FAULT;
            return false;
        }
        if (piece.empty()) {
            return true;
        }
        if (!WriteAll(file, piece, error)) {
            return false;
        }
        total += piece.size();
    }
}

enum class Commit { Replace, NoReplace };

// Writes the pieces into a new temporary file in `folder` and gives it `name`.
WriteResult WriteIn(const std::filesystem::path& folder, const std::string& name,
                    const FilePieces& pieces, bool durable, Commit commit,
                    const std::string& shownPath) {
    std::filesystem::path temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = folder / PathFromUtf8(TemporaryName(name));
        file = CreateExclusive(temporary);
        error = GetLastError();
        if (file == INVALID_HANDLE_VALUE && !Taken(error)) {
            break;
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        return Fail(WriteError::CreateFailed, error, shownPath);
    }
    std::uint64_t total = 0;
    bool written = WritePieces(file, pieces, error, total);
    if (written && durable && !FlushFileBuffers(file)) {
        error = GetLastError();
        written = false;
    }
    if (!written) {
        CloseHandle(file);
        DeleteFileW(temporary.c_str());
        return Fail(WriteError::WriteFailed, error, shownPath);
    }
    if (!CloseHandle(file)) {
        error = GetLastError();
        DeleteFileW(temporary.c_str());
        return Fail(WriteError::WriteFailed, error, shownPath);
    }
    // A move replaces a link that stands at the name rather than following it; without
    // MOVEFILE_REPLACE_EXISTING it fails on anything already there.
    const std::filesystem::path target = folder / PathFromUtf8(name);
    const DWORD flags = (commit == Commit::Replace ? MOVEFILE_REPLACE_EXISTING : 0) |
                        (durable ? MOVEFILE_WRITE_THROUGH : 0);
    if (!MoveFileExW(temporary.c_str(), target.c_str(), flags)) {
        error = GetLastError();
        DeleteFileW(temporary.c_str());
        return Fail(commit == Commit::NoReplace && Taken(error) ? WriteError::Exists
                                                                : WriteError::RenameFailed,
                    error, shownPath);
    }
    return Written{total};
}

// Separators of both kinds, and no ':' (a name with one would write into an alternate
// data stream of another file).
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string::npos;
}

WriteResult WritePath(const std::string& path, const FilePieces& pieces, Commit commit) {
    const std::filesystem::path full = PathFromUtf8(path);
    const std::string name = Utf8FromPath(full.filename());
    if (!IsPlainName(name)) {
        return Fail(WriteError::CreateFailed, ERROR_INVALID_NAME, path);
    }
    std::filesystem::path folder = full.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return Fail(WriteError::CreateFailed, GetLastError(), path);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return Fail(WriteError::CreateFailed, ERROR_DIRECTORY, path);
    }
    return WriteIn(folder, name, pieces, true, commit, path);
}

} // namespace

WriteResult WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes) {
    return WritePath(path, WholeFile(bytes), Commit::Replace);
}

WriteResult WriteFileReplacing(const std::string& path, const FilePieces& pieces) {
    return WritePath(path, pieces, Commit::Replace);
}

WriteResult WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    return WritePath(path, WholeFile(bytes), Commit::NoReplace);
}

bool FailsEveryFile(const WriteResult::Error& failure) {
    constexpr DWORD kDiskQuotaExceeded = 1295; // ERROR_DISK_QUOTA_EXCEEDED; not in MinGW's headers
    switch (static_cast<DWORD>(failure.systemError)) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_WRITE_PROTECT:
    case kDiskQuotaExceeded:
    case ERROR_NOT_ENOUGH_QUOTA:
        return true;
    case ERROR_ACCESS_DENIED:
        return failure.code == WriteError::CreateFailed;
    default:
        return false;
    }
}

// The folder is held open without FILE_SHARE_DELETE for the extraction, so that it
// cannot be renamed or replaced (by a junction, say) while its files are written.
OutputFolder::OutputFolder(const std::string& path) : path_(path) {
    HANDLE folder = CreateFileW(PathFromUtf8(path).c_str(), FILE_LIST_DIRECTORY,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        return;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(folder, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        CloseHandle(folder);
        return;
    }
    fd_ = folder;
}

OutputFolder::~OutputFolder() {
    if (fd_ != kNoFolder) {
        CloseHandle(fd_);
    }
}

WriteResult OutputFolder::WriteOver(const std::string& name, const FilePieces& pieces,
                                    const std::string& shown) {
    const std::filesystem::path folder = PathFromUtf8(path_);
    const std::filesystem::path target = folder / PathFromUtf8(name);
    // Only a plain file is compared; a link there (opened as itself) is replaced, never
    // followed.
    HANDLE old = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    if (old == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(old, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
        GetFileType(old) != FILE_TYPE_DISK) {
        if (old != INVALID_HANDLE_VALUE) {
            CloseHandle(old);
        }
        return WriteIn(folder, name, pieces, false, Commit::Replace, shown);
    }
    if (!compareBuffer_) {
        compareBuffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kCompareChunk);
    }
    const std::span<std::uint8_t> buffer(compareBuffer_.get(), kCompareChunk);
    const auto readAt = [&old](std::uint64_t offset, std::span<std::uint8_t> into) {
        while (!into.empty()) {
            OVERLAPPED at{};
            at.Offset = static_cast<DWORD>(offset);
            at.OffsetHigh = static_cast<DWORD>(offset >> 32);
            DWORD got = 0;
            if (!ReadFile(old, into.data(), static_cast<DWORD>(into.size()), &got, &at) ||
                got == 0) {
                return false;
            }
            into = into.subspan(got);
            offset += got;
        }
        return true;
    };
    const std::uint64_t size =
        (std::uint64_t{info.nFileSizeHigh} << 32) | std::uint64_t{info.nFileSizeLow};
    const Compared compared = CompareWithFile(readAt, size, pieces, buffer);
    WriteResult result = Written{compared.matched, true};
    if (compared.failed) {
        result = Fail(WriteError::WriteFailed, ERROR_READ_FAULT, shown);
    } else if (!compared.same) {
        // A file that is open cannot be replaced by a move, whatever it shares: it is
        // closed once what both share has been copied from it.
        const auto close = [&old] {
            if (old != INVALID_HANDLE_VALUE) {
                CloseHandle(old);
                old = INVALID_HANDLE_VALUE;
            }
        };
        result = WriteIn(folder, name, AfterComparison(readAt, compared, pieces, buffer, close),
                         false, Commit::Replace, shown);
    }
    if (old != INVALID_HANDLE_VALUE) {
        CloseHandle(old);
    }
    return result;
}

WriteResult OutputFolder::Write(const std::string& name, std::span<const std::uint8_t> bytes) {
    return Write(name, WholeFile(bytes));
}

WriteResult OutputFolder::Write(const std::string& name, const FilePieces& pieces) {
    const std::string shown = path_ + "/" + name;
    if (fd_ == kNoFolder) {
        return Fail(WriteError::CreateFailed, ERROR_INVALID_HANDLE, shown);
    }
    if (!IsPlainName(name)) {
        return Fail(WriteError::CreateFailed, ERROR_INVALID_NAME, shown);
    }
    // Most names of an extraction are new in the folder: an exclusive create of the
    // name itself never follows or replaces anything and saves the move. Only a name
    // that is taken goes the way of the temporary file.
    const std::filesystem::path folder = PathFromUtf8(path_);
    const std::filesystem::path target = folder / PathFromUtf8(name);
    HANDLE file = CreateExclusive(target);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (!Taken(error)) {
            return Fail(WriteError::CreateFailed, error, shown);
        }
        return WriteOver(name, pieces, shown);
    }
    DWORD error = 0;
    std::uint64_t total = 0;
    if (!WritePieces(file, pieces, error, total)) {
        CloseHandle(file);
        DeleteFileW(target.c_str());
        return Fail(WriteError::WriteFailed, error, shown);
    }
    if (!CloseHandle(file)) {
        error = GetLastError();
        DeleteFileW(target.c_str());
        return Fail(WriteError::WriteFailed, error, shown);
    }
    return Written{total};
}

} // namespace carvel

#else

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace carvel {

namespace {

WriteResult::Error Fail(WriteError code, int error, const std::string& what) {
    return {code, std::strerror(error), what + ": " + std::strerror(error), error};
}

std::string TemporaryName(const std::string& name) {
    return TemporaryNameFor(name, static_cast<std::uint32_t>(getpid()));
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes, int& error) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        if (n == 0) {
            error = EIO;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

bool WritePieces(int fd, const FilePieces& pieces, int& error, std::uint64_t& total) {
    for (;;) {
        std::span<const std::uint8_t> piece;
        if (!pieces(piece)) {
            error = EIO;
            return false;
        }
        if (piece.empty()) {
            return true;
        }
        if (!WriteAll(fd, piece, error)) {
            return false;
        }
        total += piece.size();
    }
}

enum class Commit { Replace, NoReplace };

// Writes the pieces into a new temporary file in the folder `dirFd` and gives it `name`.
WriteResult WriteIn(int dirFd, const std::string& name, const FilePieces& pieces, bool durable,
                    Commit commit, const std::string& shownPath) {
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = TemporaryName(name);
        fd = ::openat(dirFd, temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return Fail(WriteError::CreateFailed, errno, shownPath);
    }
    const auto discard = [&](WriteError code, int error) {
        ::close(fd);
        ::unlinkat(dirFd, temporary.c_str(), 0);
        return Fail(code, error, shownPath);
    };
    int error = 0;
    std::uint64_t total = 0;
    if (!WritePieces(fd, pieces, error, total)) {
        return discard(WriteError::WriteFailed, error);
    }
    if (durable && ::fsync(fd) != 0) {
        return discard(WriteError::WriteFailed, errno);
    }
    // Some file systems report a failed write-back only here.
    if (::close(fd) != 0) {
        error = errno;
        ::unlinkat(dirFd, temporary.c_str(), 0);
        return Fail(WriteError::WriteFailed, error, shownPath);
    }
    if (commit == Commit::Replace) {
        if (::renameat(dirFd, temporary.c_str(), dirFd, name.c_str()) != 0) {
            error = errno;
            ::unlinkat(dirFd, temporary.c_str(), 0);
            return Fail(WriteError::RenameFailed, error, shownPath);
        }
    } else {
        // A hard link never follows or replaces what stands at the new name.
        const int linked = ::linkat(dirFd, temporary.c_str(), dirFd, name.c_str(), 0);
        error = errno;
        ::unlinkat(dirFd, temporary.c_str(), 0);
        if (linked != 0) {
            return Fail(error == EEXIST ? WriteError::Exists : WriteError::RenameFailed, error,
                        shownPath);
        }
    }
    if (durable) {
        ::fsync(dirFd); // the new name itself; the file's bytes are already safe
    }
    return Written{total};
}

struct SplitPath {
    std::string folder;
    std::string name;
};

SplitPath Split(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

WriteResult WritePath(const std::string& path, const FilePieces& pieces, Commit commit) {
    const SplitPath where = Split(path);
    if (!IsPlainName(where.name)) {
        return Fail(WriteError::CreateFailed, EISDIR, path);
    }
    const int dirFd = ::open(where.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return Fail(WriteError::CreateFailed, errno, path);
    }
    WriteResult result = WriteIn(dirFd, where.name, pieces, true, commit, path);
    ::close(dirFd);
    return result;
}

} // namespace

WriteResult WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes) {
    return WritePath(path, WholeFile(bytes), Commit::Replace);
}

WriteResult WriteFileReplacing(const std::string& path, const FilePieces& pieces) {
    return WritePath(path, pieces, Commit::Replace);
}

WriteResult WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    return WritePath(path, WholeFile(bytes), Commit::NoReplace);
}

bool FailsEveryFile(const WriteResult::Error& failure) {
    switch (failure.systemError) {
    case ENOSPC:
    case EROFS:
    case EDQUOT:
        return true;
    // A folder that lets nobody create files in it: the temporary file of every save
    // is created there.
    case EACCES:
    case EPERM:
        return failure.code == WriteError::CreateFailed;
    default:
        return false;
    }
}

OutputFolder::OutputFolder(const std::string& path)
    : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

WriteResult OutputFolder::WriteOver(const std::string& name, const FilePieces& pieces,
                                    const std::string& shown) {
    // Only a regular file is compared; a link there is replaced, never followed, and
    // opening a pipe does not wait for a writer.
    const int old =
        ::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    if (old < 0 || ::fstat(old, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (old >= 0) {
            ::close(old);
        }
        return WriteIn(fd_, name, pieces, false, Commit::Replace, shown);
    }
    if (!compareBuffer_) {
        compareBuffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kCompareChunk);
    }
    const std::span<std::uint8_t> buffer(compareBuffer_.get(), kCompareChunk);
    const auto readAt = [old](std::uint64_t offset, std::span<std::uint8_t> into) {
        while (!into.empty()) {
            const ssize_t n = ::pread(old, into.data(), into.size(), static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            into = into.subspan(static_cast<std::size_t>(n));
            offset += static_cast<std::uint64_t>(n);
        }
        return true;
    };
    const Compared compared =
        CompareWithFile(readAt, static_cast<std::uint64_t>(st.st_size), pieces, buffer);
    WriteResult result = Written{compared.matched, true};
    if (compared.failed) {
        result = Fail(WriteError::WriteFailed, EIO, shown);
    } else if (!compared.same) {
        result = WriteIn(fd_, name, AfterComparison(readAt, compared, pieces, buffer, [] {}), false,
                         Commit::Replace, shown);
    }
    ::close(old);
    return result;
}

OutputFolder::~OutputFolder() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

WriteResult OutputFolder::Write(const std::string& name, std::span<const std::uint8_t> bytes) {
    return Write(name, WholeFile(bytes));
}

WriteResult OutputFolder::Write(const std::string& name, const FilePieces& pieces) {
    const std::string shown = path_ + "/" + name;
    if (fd_ < 0) {
        return Fail(WriteError::CreateFailed, EBADF, shown);
    }
    if (!IsPlainName(name)) {
        return Fail(WriteError::CreateFailed, EINVAL, shown);
    }
    // Most names of an extraction are new in the folder: an exclusive create of the
    // name itself never follows or replaces anything (a link there makes it fail), and
    // saves the rename. Only a name that is taken goes the way of the temporary file.
    const int fd = ::openat(fd_, name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        if (errno != EEXIST) {
            return Fail(WriteError::CreateFailed, errno, shown);
        }
        return WriteOver(name, pieces, shown);
    }
    int error = 0;
    std::uint64_t total = 0;
    if (!WritePieces(fd, pieces, error, total)) {
        ::close(fd);
        ::unlinkat(fd_, name.c_str(), 0);
        return Fail(WriteError::WriteFailed, error, shown);
    }
    if (::close(fd) != 0) {
        error = errno;
        ::unlinkat(fd_, name.c_str(), 0);
        return Fail(WriteError::WriteFailed, error, shown);
    }
    return Written{total};
}

} // namespace carvel

#endif

namespace carvel {

WriteCall WriteToPath(const std::string& path) {
    return [path](const FilePieces& pieces) { return WriteFileReplacing(path, pieces); };
}

WriteCall WriteIntoFolder(OutputFolder& folder, const std::string& name) {
    return [&folder, name](const FilePieces& pieces) { return folder.Write(name, pieces); };
}

std::optional<SaveFailure> SaveInSteps(const WriteCall& write, const FilePieces& pieces,
                                       std::size_t headerBytes, const SaveTexts& texts) {
    // The writer asks for a piece only once the one before is written whole: the bytes
    // of the pieces before the one it asks for are on their way to the disk.
    std::uint64_t confirmed = 0;
    std::uint64_t handedOut = 0;
    std::span<const std::uint8_t> held; // what is left of the piece being split
    const auto split = [&](std::span<const std::uint8_t>& piece) {
        confirmed = handedOut;
        if (held.empty()) {
            if (!pieces(held)) {
                return false;
            }
        }
        std::size_t take = held.size();
        if (handedOut < headerBytes) {
            take = std::min<std::size_t>(take, static_cast<std::size_t>(headerBytes - handedOut));
        }
        piece = held.first(take);
        held = held.subspan(take);
        handedOut += take;
        return true;
    };
    const auto written = write(split);
    if (written) {
        return std::nullopt;
    }
    const WriteResult::Error& failure = written.error();
    const char* text = texts.create;
    if (failure.code == WriteError::WriteFailed) {
        text = confirmed < headerBytes ? texts.header : texts.rest;
    }
    return SaveFailure{text, failure.message, FailsEveryFile(failure)};
}

} // namespace carvel
