/*
 * Builds the convenience calls of FileAccess on its virtual ones. A read opens the file, asks its
 * size and then reads by offset, passing on the first error it meets; the handle closes when the
 * call returns. Writing a whole file goes through ReplaceWholeFiles instead of an open handle, and
 * copying and text creation both end there.
 */
#include "rinkwright/frame/records/file_access.h"

#include "rinkwright/frame/records/file_errors.h"
#include "rinkwright/frame/records/path_text.h"
#include "rinkwright/frame/records/whole_files.h"

namespace rinkwright {
namespace fs = std::filesystem;
using file_errors::FileError;
using file_errors::ShortFile;

Result<Bytes> FileAccess::ReadAll(const fs::path& path) const {
    auto file = Open(path, OpenMode::Read);
    if (!file) {
        return file.error();
    }
    auto size = (*file)->Size();
    if (!size) {
        return size.error();
    }
    Bytes bytes(static_cast<std::size_t>(*size));
    if (auto st = (*file)->ReadAt(0, bytes); !st) {
        return st.error();
    }
    return bytes;
}

Result<Bytes> FileAccess::ReadAt(const fs::path& path, std::uint64_t position,
                                 std::size_t count) const {
    auto file = Open(path, OpenMode::Read);
    if (!file) {
        return file.error();
    }
    auto size = (*file)->Size();
    if (!size) {
        return size.error();
    }
    // The order keeps the unsigned subtractions from wrapping: position 0 is caught first, then a
    // start past the end. With 10 bytes, position 8 and count 3 pass since 10 - 7 is 3, while
    // count 4 is refused.
    if (position < 1 || position - 1 > *size || count > *size - (position - 1)) {
        return ShortFile(path, position, count, *size);
    }
    Bytes bytes(count);
    if (auto st = (*file)->ReadAt(position - 1, bytes); !st) {
        return st.error();
    }
    return bytes;
}

Status FileAccess::WriteAt(const fs::path& path, std::uint64_t position, ByteView bytes) {
    auto file = Open(path, OpenMode::Update);
    if (!file) {
        return file.error();
    }
    auto size = (*file)->Size();
    if (!size) {
        return size.error();
    }
    // Position size + 1 is accepted and appends: with 10 bytes, position 11 writes at offset 10. A
    // start beyond that would leave a gap.
    if (position < 1 || position - 1 > *size) {
        return FileError(path, "cannot write at position " + std::to_string(position) +
                                   ", past the end of the file (" + std::to_string(*size) +
                                   " bytes)");
    }
    return (*file)->WriteAt(position - 1, bytes);
}

Status FileAccess::WriteAll(const fs::path& path, ByteView bytes) {
    return ReplaceWholeFiles(*this, {WholeFile{path, Bytes(bytes.begin(), bytes.end())}});
}

Status FileAccess::CopyOver(const fs::path& from, const fs::path& to) {
    auto bytes = ReadAll(from);
    if (!bytes) {
        // The read error already names the source, so the target is added here.
        return Fail(bytes.error().message + "; it cannot be copied to " + Utf8FromPath(to));
    }
    return WriteAll(to, *bytes);
}

Status FileAccess::CreateText(const fs::path& path, std::string_view text) {
    return WriteAll(path,
                    ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool FileAccess::IsLink(const fs::path&) const {
    return false;
}

Status FileAccess::CanChangeEntries(const fs::path&) const {
    return Ok();
}

} // namespace rinkwright
