/*
 * Wraps another file layer so that a test can break one chosen change. Each changing call first
 * asks the shared counter in Change and is passed on only if that succeeds, so a failed change
 * never reaches the inner layer. Files opened here are wrapped as well and report to the same
 * counter, which numbers changes across all files in the order they happen. Reads, listings and
 * locks pass straight through uncounted.
 */
#include "rinkwright/testing/fault_files.h"

#include <csignal>
#include <cstdlib>
#include <functional>
#include <system_error>

namespace rinkwright::testing {
namespace fs = std::filesystem;

namespace {

class FaultyFile final : public OpenFile {
public:
    FaultyFile(const FaultyFiles& owner, std::unique_ptr<OpenFile> inner, fs::path path)
        : owner_(owner), inner_(std::move(inner)), path_(std::move(path)) {}

    Result<std::uint64_t> Size() const override { return inner_->Size(); }
    Status ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const override {
        return inner_->ReadAt(offset, into);
    }
    Status WriteAt(std::uint64_t offset, ByteView bytes) override {
        // The half write runs only on a kill; a plain failure leaves the file untouched. Of 5
        // bytes, 2 are written.
        if (auto st = owner_.Change(
                path_, "could not be written",
                [&] { (void)inner_->WriteAt(offset, bytes.first(bytes.size() / 2)); });
            !st) {
            return st;
        }
        return inner_->WriteAt(offset, bytes);
    }
    Status Truncate(std::uint64_t size) override {
        if (auto st = owner_.Change(path_, "could not be resized"); !st) {
            return st;
        }
        return inner_->Truncate(size);
    }
    Status Sync() override {
        if (auto st = owner_.Change(path_, "could not be flushed to disk"); !st) {
            return st;
        }
        // The flush has already been counted above, so skipping it does not shift the numbers of
        // later changes.
        return owner_.SkipsFlushes() ? Ok() : inner_->Sync();
    }

private:
    const FaultyFiles& owner_;
    std::unique_ptr<OpenFile> inner_;
    fs::path path_;
};

} // namespace

Status FaultyFiles::Change(const fs::path& path, const char* what,
                           const std::function<void()>& torn) const {
    // Changes are numbered from 1: with 3 chosen, two pass and the third fails. The count moves on
    // past it, so later changes succeed again, and the initial 0 never matches.
    if (++changes_ != at_) {
        return Ok();
    }
    fired_ = true;
    if (kill_) {
        if (torn) {
            torn();
        }
#ifdef SIGKILL
        std::raise(SIGKILL);
#else
        std::_Exit(137); // gone at once, like a killed process: nothing flushed, nothing undone
#endif
    }
    return Fail(Utf8FromPath(path) + ": " + what + " (" + std::generic_category().message(error_) +
                ")");
}

std::vector<std::string> FaultyFiles::List(const fs::path& directory) const {
    return inner_.List(directory);
}

bool FaultyFiles::Exists(const fs::path& path) const {
    return inner_.Exists(path);
}

Result<std::unique_ptr<OpenFile>> FaultyFiles::Open(const fs::path& path, OpenMode mode) const {
    // Only creating changes the disk; other modes open uncounted.
    if (mode == OpenMode::Create) {
        if (auto st = Change(path, "cannot be created"); !st) {
            return st.error();
        }
    }
    auto inner = inner_.Open(path, mode);
    if (!inner) {
        return inner.error();
    }
    // The wrapper keeps a reference to this object, which must outlive every file it opens.
    return std::unique_ptr<OpenFile>(std::make_unique<FaultyFile>(*this, std::move(*inner), path));
}

Status FaultyFiles::Rename(const fs::path& from, const fs::path& to) {
    if (auto st = Change(to, "could not be replaced"); !st) {
        return st;
    }
    return inner_.Rename(from, to);
}

Status FaultyFiles::Remove(const fs::path& path) {
    if (auto st = Change(path, "could not be removed"); !st) {
        return st;
    }
    return inner_.Remove(path);
}

Status FaultyFiles::SyncDirectory(const fs::path& directory) {
    if (auto st = Change(directory, "could not be flushed to disk"); !st) {
        return st;
    }
    return skipFlushes_ ? Ok() : inner_.SyncDirectory(directory);
}

Result<std::unique_ptr<FileLock>> FaultyFiles::Lock(const fs::path& path) {
    return inner_.Lock(path);
}

} // namespace rinkwright::testing
