#include "carvel/io/file_io.h"

#include "carvel/io/file_mapping.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>

#ifdef _WIN32
#include <windows.h>
#else
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace carvel {

std::filesystem::path PathFromUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool PositionedFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (!Contains(offset, out.size())) {
        return false;
    }
    const std::span<std::uint8_t> parts[1] = {out};
    return ReadCount(offset, parts) == out.size();
}

bool PositionedFile::ReadSpreadAt(std::uint64_t offset,
                                  std::span<const std::span<std::uint8_t>> parts,
                                  std::uint64_t total) {
    return Contains(offset, total) && ReadCount(offset, parts) == total;
}

#ifdef _WIN32

std::unique_ptr<PositionedFile> PositionedFile::Open(const std::string& path) {
    // Shared for writing and deleting as a POSIX open is, so that reading an icon never
    // keeps another program from saving or removing it. A directory does not open without
    // FILE_FLAG_BACKUP_SEMANTICS; the identification level keeps a named pipe's server
    // (a path may name one) from acting as this user.
    HANDLE file = CreateFileW(
        PathFromUtf8(path).c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    // Only files on a disk: a pipe, a console or a device is refused before anything is
    // read from it.
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !GetFileSizeEx(file, &size) ||
        size.QuadPart < 0) {
        CloseHandle(file);
        return nullptr;
    }
    return std::unique_ptr<PositionedFile>(
        new PositionedFile(file, static_cast<std::uint64_t>(size.QuadPart)));
}

PositionedFile::~PositionedFile() {
    CloseHandle(fd_);
}

std::uint64_t PositionedFile::ReadCount(std::uint64_t offset,
                                        std::span<const std::span<std::uint8_t>> parts) {
    // Windows has no scattered read into plain buffers: the parts are read one by one.
    // One ReadFile moves at most a DWORD of bytes; a short count (the end of the file, a
    // read error) ends the read.
    constexpr std::size_t kMaxCall = 0x7FFFF000;
    std::uint64_t total = 0;
    for (const std::span<std::uint8_t> part : parts) {
        std::size_t done = 0;
        while (done < part.size() && offset + total < Size()) {
            const std::uint64_t at = offset + total;
            OVERLAPPED where{};
            where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
            where.OffsetHigh = static_cast<DWORD>(at >> 32);
            const auto asked = static_cast<DWORD>(std::min(part.size() - done, kMaxCall));
            DWORD got = 0;
            if (!ReadFile(fd_, part.data() + done, asked, &got, &where) || got == 0) {
                break;
            }
            done += got;
            total += got;
        }
        if (done != part.size()) {
            break;
        }
    }
    return total;
}

std::unique_ptr<MappedRange> PositionedFile::Map(std::uint64_t, std::size_t) {
    return nullptr; // the windowed reads are used
}

MappedRange::~MappedRange() = default;

void MappedRange::Release(std::size_t, std::size_t) const {}

bool MappedRange::CopyOut(std::size_t, std::span<std::uint8_t>) const {
    return false;
}

MappedRange::Reading::Reading(const MappedRange&) : outer_(nullptr) {}

MappedRange::Reading::~Reading() = default;

#else

class MappedReadGuard {
public:
    static void OnBus(int signal, siginfo_t* info, void* context);
};

namespace {

// The mapping a copy on this thread is reading from, set only for the length of one
// copy (or of a Reading, for reads in place). When the file was shortened under it, the
// handler puts a page of zeros where the missing page was, notes in the range where its
// bytes are gone, and lets the copy go on; the copy then says it failed. No jump out of
// the handler is needed, so a copy costs no more than the copy itself and two stores.
thread_local const MappedRange* t_copying = nullptr;
static_assert(std::atomic<std::size_t>::is_always_lock_free, "the handler writes it");
struct sigaction g_previousBus {};
std::size_t g_pageSize = 0;

void PassOnBus(int signal, siginfo_t* info, void* context) {
    // Not a read of ours: what the process had before decides.
    if ((g_previousBus.sa_flags & SA_SIGINFO) != 0 && g_previousBus.sa_sigaction != nullptr) {
        g_previousBus.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previousBus.sa_handler != SIG_DFL && g_previousBus.sa_handler != SIG_IGN &&
        (g_previousBus.sa_flags & SA_SIGINFO) == 0) {
        g_previousBus.sa_handler(signal);
        return;
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

bool GuardMappedReads() {
    static const bool installed = [] {
        const long page = ::sysconf(_SC_PAGESIZE);
        if (page <= 0 || (page & (page - 1)) != 0) {
            return false;
        }
        g_pageSize = static_cast<std::size_t>(page);
        struct sigaction action {};
        action.sa_sigaction = MappedReadGuard::OnBus;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &g_previousBus) == 0;
    }();
    return installed;
}

} // namespace

void MappedReadGuard::OnBus(int signal, siginfo_t* info, void* context) {
    const MappedRange* range = t_copying;
    const auto* at = static_cast<const std::uint8_t*>(info->si_addr);
    if (range == nullptr || at < range->data_ || at >= range->data_ + range->size_) {
        PassOnBus(signal, info, context);
        return;
    }
    const std::size_t page = static_cast<std::size_t>(at - range->data_) & ~(g_pageSize - 1);
    // The page is past the file's end now, and so is everything after it. A page of
    // zeros in its place lets the interrupted copy finish (it is then told it failed);
    // the range's own pages are the only ones touched.
    void* zeros = ::mmap(const_cast<std::uint8_t*>(range->data_) + page,
                         std::min(g_pageSize, range->size_ - page), PROT_READ,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zeros == MAP_FAILED) {
        PassOnBus(signal, info, context);
        return;
    }
    std::size_t gone = range->goneFrom_.load(std::memory_order_relaxed);
    while (page < gone &&
           !range->goneFrom_.compare_exchange_weak(gone, page, std::memory_order_relaxed)) {
    }
}

MappedRange::~MappedRange() {
    ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

void MappedRange::Release(std::size_t at, std::size_t length) const {
#if defined(__linux__)
    // A private mapping only ever read holds no page of its own: dropping the pages
    // loses nothing, and a later read brings them back from the file.
    if (at < size_ && length != 0) {
        ::madvise(const_cast<std::uint8_t*>(data_) + at, std::min(length, size_ - at),
                  MADV_DONTNEED);
    }
#else
    (void)at;
    (void)length;
#endif
}

bool MappedRange::CopyOut(std::size_t at, std::span<std::uint8_t> out) const {
    if (at > size_ || out.size() > size_ - at) {
        return false;
    }
    if (out.empty()) {
        return true;
    }
    const std::size_t end = at + out.size();
    if (end > goneFrom_.load(std::memory_order_relaxed)) {
        return false; // that page was found gone before
    }
    const MappedRange* const outer = t_copying; // a range read in place around the copy
    t_copying = this;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(out.data(), data_ + at, out.size());
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_copying = outer;
    // Every byte came from the file unless one of the pages was found gone, by this copy
    // or by another thread's meanwhile: then the file ends before this copy did.
    return end <= goneFrom_.load(std::memory_order_relaxed);
}

MappedRange::Reading::Reading(const MappedRange& range) : outer_(t_copying) {
    t_copying = &range;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

MappedRange::Reading::~Reading() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_copying = outer_;
}

std::unique_ptr<MappedRange> PositionedFile::Map(std::uint64_t offset, std::size_t length) {
    if (offset >= Size() || length == 0 ||
        offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) ||
        !GuardMappedReads()) {
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(length, Size() - offset));
    void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd_, static_cast<off_t>(offset));
    if (at == MAP_FAILED) {
        return nullptr;
    }
    return std::unique_ptr<MappedRange>(
        new MappedRange(static_cast<const std::uint8_t*>(at), offset, size));
}

std::unique_ptr<PositionedFile> PositionedFile::Open(const std::string& path) {
    // O_NONBLOCK: opening a FIFO that nobody writes to would otherwise wait forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<PositionedFile>(
        new PositionedFile(fd, static_cast<std::uint64_t>(st.st_size)));
}

PositionedFile::~PositionedFile() {
    ::close(fd_);
}

std::uint64_t PositionedFile::ReadCount(std::uint64_t offset,
                                        std::span<const std::span<std::uint8_t>> parts) {
    // The kernel takes at most IOV_MAX buffers per call, and each call at most about
    // 2 GiB; a short count (the end of the file, a read error) ends the read.
    constexpr std::size_t kMaxParts = 1024;
    constexpr std::size_t kMaxCall = 0x7FFFF000;
    std::uint64_t total = 0;
    std::size_t first = 0;     // the part being filled
    std::size_t firstDone = 0; // of it, the bytes already there
    // Only the entries a call uses are filled in: clearing all of them would cost more
    // than the usual read of a few dozen bytes.
    std::array<iovec, kMaxParts> vec;
    while (first < parts.size()) {
        if (offset + total >= Size() ||
            offset + total > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
            break;
        }
        std::size_t count = 0;
        std::size_t asked = 0;
        for (std::size_t i = first; i < parts.size() && count < kMaxParts && asked < kMaxCall;
             ++i) {
            const std::size_t skip = i == first ? firstDone : 0;
            const std::size_t length = std::min(parts[i].size() - skip, kMaxCall - asked);
            if (length == 0) {
                continue;
            }
            vec[count].iov_base = parts[i].data() + skip;
            vec[count].iov_len = length;
            asked += length;
            ++count;
        }
        if (count == 0) {
            break;
        }
        const ssize_t n =
            ::preadv(fd_, vec.data(), static_cast<int>(count), static_cast<off_t>(offset + total));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        auto got = static_cast<std::size_t>(n);
        total += got;
        while (first < parts.size() && got >= parts[first].size() - firstDone) {
            got -= parts[first].size() - firstDone;
            firstDone = 0;
            ++first;
        }
        firstDone += got;
        if (static_cast<std::size_t>(n) < asked) {
            // Short: retry once from where it stopped; a second short read means the end
            // of the file (or an error) and ends the loop through n <= 0 next time.
            continue;
        }
    }
    return total;
}

#endif

bool MemorySink::Write(ByteView data) {
    data_.insert(data_.end(), data.begin(), data.end());
    return true;
}

std::unique_ptr<FileSink> FileSink::Create(const std::string& path) {
#ifdef _WIN32
    std::FILE* file = _wfopen(PathFromUtf8(path).c_str(), L"wb");
#else
    std::FILE* file = std::fopen(path.c_str(), "wb");
#endif
    if (file == nullptr) {
        return nullptr;
    }
    std::setvbuf(file, nullptr, _IONBF, 0);
    return std::unique_ptr<FileSink>(new FileSink(file));
}

FileSink::~FileSink() {
    Close();
}

bool FileSink::Write(ByteView data) {
    if (file_ == nullptr) {
        return false;
    }
    if (data.empty()) {
        return true;
    }
    return std::fwrite(data.data(), 1, data.size(), file_) == data.size();
}

bool FileSink::Close() {
    if (file_ == nullptr) {
        return true;
    }
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
}

} // namespace carvel
