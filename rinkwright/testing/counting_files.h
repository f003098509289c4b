#pragma once

#include "rinkwright/frame/records/set_files.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rinkwright::testing {

// What reached the disk through a file layer: a benchmark reads these to show that the
// rounds it timed did the work (a save that wrote nothing measures nothing).
struct WriteCounts {
    std::uint64_t bytes = 0;   // bytes handed to writes
    std::uint64_t writes = 0;  // write calls
    std::uint64_t flushes = 0; // file and directory flushes passed on to the disk
    std::uint64_t skippedFlushes = 0;
};

enum class Flushes { Passed, Skipped };

// A file layer over another that counts what is written and flushed; with
// Flushes::Skipped the flushes are counted but not passed on, which shows what the
// program itself spends beside what the disk does.
class CountingFiles final : public FileAccess {
public:
    explicit CountingFiles(FileAccess& inner, Flushes flushes = Flushes::Passed)
        : inner_(inner), passFlushes_(flushes == Flushes::Passed) {}

    const WriteCounts& Counts() const { return counts_; }

    std::vector<std::string> List(const std::filesystem::path& directory) const override;
    bool Exists(const std::filesystem::path& path) const override;
    Result<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& path,
                                           OpenMode mode) const override;
    Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Status Remove(const std::filesystem::path& path) override;
    Status SyncDirectory(const std::filesystem::path& directory) override;
    Result<std::unique_ptr<FileLock>> Lock(const std::filesystem::path& path) override;

    // Called by the files this layer opens.
    void Wrote(std::size_t bytes) const {
        counts_.bytes += bytes;
        ++counts_.writes;
    }
    // True when the flush is to be passed on.
    bool Flushed() const {
        ++(passFlushes_ ? counts_.flushes : counts_.skippedFlushes);
        return passFlushes_;
    }

private:
    FileAccess& inner_;
    bool passFlushes_;
    mutable WriteCounts counts_;
};

} // namespace rinkwright::testing
