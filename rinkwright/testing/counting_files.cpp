/*
 * Passes file operations on to an inner file layer and reports successful writes and sync requests
 * to CountingFiles. Open wraps each file in a CountedFile, which carries the reports back to the
 * object that opened it.
 */
#include "rinkwright/testing/counting_files.h"

namespace rinkwright::testing {
namespace fs = std::filesystem;

namespace {

class CountedFile final : public OpenFile {
public:
    CountedFile(const CountingFiles& owner, std::unique_ptr<OpenFile> inner)
        : owner_(owner), inner_(std::move(inner)) {}

    Result<std::uint64_t> Size() const override { return inner_->Size(); }
    Status ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const override {
        return inner_->ReadAt(offset, into);
    }
    Status WriteAt(std::uint64_t offset, ByteView bytes) override {
        auto st = inner_->WriteAt(offset, bytes);
        // A failed write is not reported, so the count covers only what the inner file accepted.
        if (st) {
            owner_.Wrote(bytes.size());
        }
        return st;
    }
    Status Truncate(std::uint64_t size) override { return inner_->Truncate(size); }
    // Flushed() is asked on each sync, and its answer decides whether the inner file is synced; on
    // false the call still reports success.
    Status Sync() override { return owner_.Flushed() ? inner_->Sync() : Ok(); }

private:
    // Held by reference, so the CountingFiles object has to outlive the files it opened.
    const CountingFiles& owner_;
    std::unique_ptr<OpenFile> inner_;
};

} // namespace

std::vector<std::string> CountingFiles::List(const fs::path& directory) const {
    return inner_.List(directory);
}

bool CountingFiles::Exists(const fs::path& path) const {
    return inner_.Exists(path);
}

Result<std::unique_ptr<OpenFile>> CountingFiles::Open(const fs::path& path, OpenMode mode) const {
    auto inner = inner_.Open(path, mode);
    if (!inner) {
        return inner.error();
    }
    return std::unique_ptr<OpenFile>(std::make_unique<CountedFile>(*this, std::move(*inner)));
}

Status CountingFiles::Rename(const fs::path& from, const fs::path& to) {
    return inner_.Rename(from, to);
}

Status CountingFiles::Remove(const fs::path& path) {
    return inner_.Remove(path);
}

Status CountingFiles::SyncDirectory(const fs::path& directory) {
    return Flushed() ? inner_.SyncDirectory(directory) : Ok();
}

Result<std::unique_ptr<FileLock>> CountingFiles::Lock(const fs::path& path) {
    return inner_.Lock(path);
}

} // namespace rinkwright::testing
