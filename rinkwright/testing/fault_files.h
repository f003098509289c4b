#pragma once

#include "rinkwright/frame/records/set_files.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace rinkwright::testing {

// A file layer over another that counts every call that changes the disk (a write, a
// resize, a flush, a create, a rename, a removal, a directory flush) and makes the chosen
// one fail with an errno, or kills the process there. A killed write first writes half
// its bytes, as a power cut in the middle of it would.
class FaultyFiles final : public FileAccess {
public:
    explicit FaultyFiles(FileAccess& inner) : inner_(inner) {}

    void FailAt(int change, int error) {
        at_ = change;
        error_ = error;
        kill_ = false;
    }
    void KillAt(int change) {
        at_ = change;
        kill_ = true;
    }
    // Flushes are still counted as changes but not passed on: a killed process loses
    // nothing the system has already been given, and the tests run faster without them.
    void SkipFlushes() { skipFlushes_ = true; }
    bool SkipsFlushes() const { return skipFlushes_; }
    int Changes() const { return changes_; }
    bool Fired() const { return fired_; }

    std::vector<std::string> List(const std::filesystem::path& directory) const override;
    bool Exists(const std::filesystem::path& path) const override;
    Result<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& path,
                                           OpenMode mode) const override;
    Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Status Remove(const std::filesystem::path& path) override;
    Status SyncDirectory(const std::filesystem::path& directory) override;
    Result<std::unique_ptr<FileLock>> Lock(const std::filesystem::path& path) override;
    bool IsLink(const std::filesystem::path& path) const override { return inner_.IsLink(path); }
    Status CanChangeEntries(const std::filesystem::path& directory) const override {
        return inner_.CanChangeEntries(directory);
    }

    // Counts one change; fails or kills when it is the chosen one. `torn` runs just before
    // a kill.
    Status Change(const std::filesystem::path& path, const char* what,
                  const std::function<void()>& torn = {}) const;

private:
    FileAccess& inner_;
    mutable int changes_ = 0;
    mutable bool fired_ = false;
    int at_ = 0;
    int error_ = 0;
    bool kill_ = false;
    bool skipFlushes_ = false;
};

} // namespace rinkwright::testing
