// Windows has its own piece for a single instance: a named mutex. The kernel drops it
// with the last handle, so a crashed instance never blocks the next start, just as the
// POSIX lock file does.
#include "carvel/app/single_instance.h"

#include <cstdint>
#include <string>
#include <windows.h>

namespace carvel {
namespace {

// The mutex name is the executable's name as the user sees it, which may hold any
// character: widened from UTF-8, never through the ANSI code page.
std::wstring Widen(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), length);
    return wide;
}

// Kernel handles are 32-bit values even in 64-bit processes (Windows keeps them so for
// 32-bit interoperability), so the lock's int holds one and sign-extends it back.
int HandleToInt(HANDLE handle) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
}

HANDLE IntToHandle(int value) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(value));
}

} // namespace

std::string ApplicationName(const std::string& executablePath) {
    const auto slash = executablePath.find_last_of("/\\");
    std::string name =
        slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

// The mutex lives in the session's namespace under the program's own name; there is no
// file behind it.
std::string LockFilePath(const std::string& name) {
    return name;
}

SingleInstanceLock SingleInstanceLock::Acquire(const std::string& lockFile) {
    const std::wstring name = Widen(lockFile);
    // A name the mutex namespace does not accept (empty, or a backslash, which only a
    // namespace prefix may carry) leaves the program unguarded rather than unstartable.
    if (name.empty() || name.find(L'\\') != std::wstring::npos) {
        return SingleInstanceLock(-1, Outcome::Unavailable);
    }
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) {
        return SingleInstanceLock(-1, GetLastError() == ERROR_ACCESS_DENIED ? Outcome::HeldElsewhere
                                                                            : Outcome::Unavailable);
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return SingleInstanceLock(-1, Outcome::HeldElsewhere);
    }
    return SingleInstanceLock(HandleToInt(mutex), Outcome::Acquired);
}

SingleInstanceLock::SingleInstanceLock(SingleInstanceLock&& other) noexcept
    : fd_(other.fd_), outcome_(other.outcome_) {
    other.fd_ = -1;
}

SingleInstanceLock::~SingleInstanceLock() {
    if (fd_ != -1) {
        CloseHandle(IntToHandle(fd_));
    }
}

} // namespace carvel
