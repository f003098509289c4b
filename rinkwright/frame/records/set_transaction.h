#pragma once

#include "rinkwright/frame/records/bytes.h"
#include "rinkwright/frame/records/result.h"
#include "rinkwright/frame/records/set_file_names.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace rinkwright {

struct SetState;

// The writes of one operation. Dropped without Commit(), it leaves the files as they were.
class SetTransaction {
public:
    SetTransaction(SetTransaction&& other) noexcept;
    SetTransaction& operator=(SetTransaction&&) = delete;
    ~SetTransaction();

    // A positioned write (1-based); it may extend the file but not start past its end.
    // Only the bytes that differ from the file are written.
    Status Write(SetFile file, std::uint64_t position, ByteView bytes);
    // The whole file becomes `bytes`, written in full.
    Status Replace(SetFile file, ByteView bytes);
    // Replaces the default set's file `target` (kDefaultSetNames[index]) by its flushed
    // staging copy as part of the operation. All of one operation's are in one folder.
    void ReplaceDefaultSetFile(const std::filesystem::path& target, std::size_t index);

    // Journals the writes, flushes the journal, makes the writes, flushes the files and
    // removes the journal. For an operation that joined another this only hands its writes
    // on. Fails without changing any file when the writes could not be journalled.
    Status Commit();

private:
    friend class SetFiles;
    explicit SetTransaction(SetState* state);
    SetState* state_;
    bool open_ = true;
};

} // namespace rinkwright
