#pragma once

#include "rinkwright/frame/records/file_access.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rinkwright {

// The real file system: POSIX calls on Linux, the Win32 API on Windows.
// Files opened for writing or created are never reached through a link: a set's folder can
// come from anyone, and a link in it named like one of its files must not lead a write
// outside it.
class DiskFiles final : public FileAccess {
public:
    std::vector<std::string> List(const std::filesystem::path& directory) const override;
    bool Exists(const std::filesystem::path& path) const override;
    Result<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& path,
                                           OpenMode mode) const override;
    Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Status Remove(const std::filesystem::path& path) override;
    Status SyncDirectory(const std::filesystem::path& directory) override;
    Result<std::unique_ptr<FileLock>> Lock(const std::filesystem::path& path) override;
    bool IsLink(const std::filesystem::path& path) const override;
    Status CanChangeEntries(const std::filesystem::path& directory) const override;
};

} // namespace rinkwright
