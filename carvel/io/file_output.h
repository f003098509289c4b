// Writing a whole file so that a reader never sees half of it and nothing is written
// through a link: the bytes go into a new temporary file beside the target, created
// exclusively and never through a symbolic link, which is then renamed over the target.
// A rename replaces a link that stands at the target's name instead of following it,
// and a failed write leaves the old file as it was.
#pragma once

#include "carvel/io/result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace carvel {

enum class WriteError {
    CreateFailed, // the temporary file could not be created beside the target
    WriteFailed,  // writing or flushing the bytes failed (disk full, I/O error)
    RenameFailed, // the finished file could not take the target's name
    Exists,       // WriteNewFile: something already has that name
};

// What a successful write did.
struct Written {
    std::uint64_t bytes = 0;
    // OutputFolder: the file already there held exactly these bytes and was left as it
    // was (not rewritten, its times and mode kept).
    bool unchanged = false;
};

// A failure's message is the system's text for the error (strerror, or FormatMessage on
// Windows); its detail names the file.
using WriteResult = Result<Written, WriteError>;

// The bytes of a file handed over piece by piece, so that a large file is never held
// whole: each call sets `piece` to the next bytes (valid until the next call) and
// returns true, an empty piece at the end; false when the bytes cannot be had, which
// fails the write as a failed write does.
using FilePieces = std::function<bool(std::span<const std::uint8_t>& piece)>;

// Bytes already whole, as one piece.
FilePieces WholeFile(std::span<const std::uint8_t> bytes);

// Replaces (or creates) `path` with exactly `bytes`: the new file has mode 0666 less
// the umask, is flushed to the disk before it takes the name, and the directory is
// flushed after. On any failure the temporary file is removed and whatever stood at
// `path` before is left untouched.
[[nodiscard]] WriteResult WriteFileReplacing(const std::string& path,
                                             std::span<const std::uint8_t> bytes);

// The same, the bytes coming piece by piece (one write call per piece).
[[nodiscard]] WriteResult WriteFileReplacing(const std::string& path, const FilePieces& pieces);

// The same, but fails with Exists when anything (a file, a directory, a link, even a
// dangling one) already has the name `path`; nothing existing is ever replaced.
[[nodiscard]] WriteResult WriteNewFile(const std::string& path,
                                       std::span<const std::uint8_t> bytes);

// Many files written into one folder (an extraction), relative to the folder opened
// once, so that a link put in place of the folder later cannot redirect the files. A
// name not yet in the folder is created exclusively under that name. A regular file
// already there that holds exactly the bytes to be written is left untouched (read and
// compared, not rewritten); anything else there is replaced as WriteFileReplacing does
// (a link is replaced, never followed). A failed write leaves nothing of itself behind
// and the old file as it was. The files are not flushed to
// the disk one by one (that would cost many times the writing, as it would for cp):
// an extraction leaves that to the system, as copying tools do.
class OutputFolder {
public:
    // Opens an existing folder; ok() is false when it cannot be opened as one.
    explicit OutputFolder(const std::string& path);
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    bool ok() const { return fd_ != kNoFolder; }
    const std::string& Path() const { return path_; }
    // How a file of the folder is named in messages.
    std::string Shown(const std::string& name) const { return path_ + "/" + name; }
    // `name` is a plain file name (no '/', not "." or ".."); anything already there
    // under that name (a file, or a link, which is replaced and not followed) gives way.
    [[nodiscard]] WriteResult Write(const std::string& name, std::span<const std::uint8_t> bytes);
    // The same, the file's bytes coming piece by piece (one write call per piece).
    [[nodiscard]] WriteResult Write(const std::string& name, const FilePieces& pieces);

private:
#ifdef _WIN32
    using Handle = void*; // the folder's HANDLE, held so that it cannot be moved away
    static inline Handle const kNoFolder = reinterpret_cast<Handle>(-1);
#else
    using Handle = int;
    static constexpr Handle kNoFolder = -1;
#endif
    // A name already taken: left alone when its file holds the same bytes, else replaced.
    WriteResult WriteOver(const std::string& name, const FilePieces& pieces,
                          const std::string& shown);

    std::string path_;
    Handle fd_ = kNoFolder;
    std::unique_ptr<std::uint8_t[]> compareBuffer_; // taken when first needed
};

// True for a failure that the next file in the same place would meet too: no space
// left, a read-only file system, a quota used up, a folder that takes no new files.
bool FailsEveryFile(const WriteResult::Error& failure);

// Saving a file of a format whose messages tell apart the step that failed: creating
// the file, writing its file header, writing the rest.
struct SaveTexts {
    const char* create;
    const char* header;
    const char* rest;
};

// A failed save: the format's text for the step that failed (what the dialog shows),
// and the system's reason (what the command line adds after the file's name).
struct SaveFailure {
    std::string message;
    std::string reason;
    bool everyFile = false; // FailsEveryFile of the write's failure
};

// One write of a whole file, to a path or into an output folder.
using WriteCall = std::function<WriteResult(const FilePieces&)>;
WriteCall WriteToPath(const std::string& path);
WriteCall WriteIntoFolder(OutputFolder& folder, const std::string& name);

// Runs `write` over `pieces`, the first `headerBytes` bytes going in a write call of
// their own, so that a failure is known to have come while the header was written or
// after it. A file that cannot be created, or cannot take its name once written, is
// one that could not be created. Nothing when the save succeeded.
std::optional<SaveFailure> SaveInSteps(const WriteCall& write, const FilePieces& pieces,
                                       std::size_t headerBytes, const SaveTexts& texts);

} // namespace carvel
