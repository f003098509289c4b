// Where every reader gets its bytes from: a file (through positioned reads, read-only
// mappings or windows of it, so a large file is never held in memory) or bytes in
// memory (tests, fuzzing, a file already read whole). Every read is all or nothing and
// never goes past the end: a reader knows the real size of what it reads, so that no
// count or offset taken from a file is allocated or followed before it has been checked
// against that size.
#pragma once

#include "carvel/io/little_endian.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace carvel {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // What the source held when it was made; a file that changes size afterwards reads
    // short (see ReadAt) rather than growing or shrinking the source.
    std::uint64_t Size() const { return size_; }
    // Fills `out` from `offset`; false (and `out` unspecified) when the range does not
    // lie wholly inside the source or the read fails.
    virtual bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
    // ReadAt for the head of a stretch of `extent` bytes (see ReadHead).
    virtual bool ReadHeadAt(std::uint64_t offset, std::span<std::uint8_t> out,
                            std::uint64_t /*extent*/) {
        return ReadAt(offset, out);
    }
    // A hint that the bytes at `offset` will be read soon; reads nothing itself.
    virtual void Prefetch(std::uint64_t /*offset*/) {}
    // Fills the buffers one after the other from `offset`, `total` bytes in all (their
    // sizes together), as one read of that length would; false unless every byte
    // arrived.
    virtual bool ReadSpreadAt(std::uint64_t offset, std::span<const std::span<std::uint8_t>> parts,
                              std::uint64_t total);

    // The checked allocation every caller wants: the size is compared with the source
    // before any memory is taken.
    std::optional<Bytes> Read(std::uint64_t offset, std::uint64_t size);
    // The first `size` bytes of a stretch of `extent` bytes whose rest nobody will read:
    // a source that caches the bytes around its reads need not do so for a large one.
    std::optional<Bytes> ReadHead(std::uint64_t offset, std::uint64_t size, std::uint64_t extent);
    bool Contains(std::uint64_t offset, std::uint64_t size) const {
        return offset <= size_ && size <= size_ - offset;
    }

    // Reading records where they lie instead of copying each one. View shows the bytes
    // of a source held in memory at any time, and those of a file mapped whole while an
    // InPlaceReads of the source lives (on the thread that made it; an inner one adds
    // nothing). Should the file be shortened meanwhile, what it no longer holds reads as
    // zeros (nothing ends the process) and Lost() says so; the reader then forgets what
    // it read in the scope and reads again, by copies, which see the file as it now is.
    class InPlaceReads {
    public:
        explicit InPlaceReads(ByteSource& source)
            : source_(source), began_(source_.BeginInPlace()) {}
        ~InPlaceReads() {
            if (began_) {
                source_.EndInPlace();
            }
        }
        InPlaceReads(const InPlaceReads&) = delete;
        InPlaceReads& operator=(const InPlaceReads&) = delete;
        // Whether a read in place may have seen bytes the file no longer holds. From
        // then on View shows nothing and every read is a copy.
        bool Lost() { return source_.LostInPlace(); }

    private:
        ByteSource& source_;
        bool began_;
    };
    // What a reader saw in place last: a reader that walks one region of the file (the
    // directory nodes, the data entries, the image heads) keeps one of its own, and
    // finds the next record of the region there without asking the source.
    struct InPlaceCursor {
        const std::uint8_t* data = nullptr;
        std::uint64_t start = 0;
        std::size_t size = 0;
        std::uint64_t shown = 0; // the source's showing it came from
    };
    // The `size` bytes at `offset` where the source can show them in place; null when
    // it cannot (then ReadAt copies them) or they do not lie wholly inside it.
    const std::uint8_t* View(InPlaceCursor& cursor, std::uint64_t offset, std::size_t size) {
        const std::uint64_t at = offset - cursor.start; // past the view when below it
        if (cursor.shown == showing_ && at < cursor.size && size <= cursor.size - at) {
            return cursor.data + at;
        }
        return MoveView(cursor, offset, size);
    }
    // View for the head of a stretch of `extent` bytes (see ReadHeadAt): a source may
    // rather copy the head of a large one by itself.
    const std::uint8_t* ViewHead(InPlaceCursor& cursor, std::uint64_t offset, std::size_t size,
                                 std::uint64_t extent) {
        return extent <= inPlaceExtent_ ? View(cursor, offset, size) : nullptr;
    }
    // The N bytes at `offset`, in place where View shows them, else copied into `copy`;
    // null when they cannot be read.
    template <std::size_t N>
    const std::uint8_t* Record(InPlaceCursor& cursor, std::uint64_t offset,
                               std::array<std::uint8_t, N>& copy) {
        if (const std::uint8_t* in = View(cursor, offset, N)) {
            return in;
        }
        return ReadAt(offset, copy) ? copy.data() : nullptr;
    }

protected:
    explicit ByteSource(std::uint64_t size) : size_(size) {}

    // Sets `cursor` to show `size` bytes from `start` at `data`, until the showing ends.
    void Show(InPlaceCursor& cursor, const std::uint8_t* data, std::uint64_t start,
              std::size_t size) const {
        cursor = InPlaceCursor{data, start, size, showing_};
    }
    // Every cursor set until now shows nothing from here on.
    void EndShowing() { ++showing_; }
    // The heads of stretches up to this size are shown in place.
    void ShowHeadsInPlaceUpTo(std::uint64_t extent) { inPlaceExtent_ = extent; }
    // A View outside what `cursor` shows: shows more through it and returns it, or null.
    virtual const std::uint8_t* MoveView(InPlaceCursor& /*cursor*/, std::uint64_t /*offset*/,
                                         std::size_t /*size*/) {
        return nullptr;
    }
    // True when this began a scope of reads in place (none was open).
    virtual bool BeginInPlace() { return false; }
    virtual void EndInPlace() {}
    virtual bool LostInPlace() { return false; }


private:
    std::uint64_t size_;
    std::uint64_t showing_ = 1; // a cursor never set is of showing 0
    std::uint64_t inPlaceExtent_ = ~std::uint64_t{0};
};

// Bytes the caller keeps for as long as the source is read.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(ByteView data) : ByteSource(data.size()), data_(data) {}
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    ByteView data_;
};

// How a file source reaches the file's bytes.
enum class FileMapping {
    // Each read is a positioned read of exactly its bytes: for readers that read a few
    // large stretches once each (icon and bitmap files).
    None,
    // Reads of a few bytes here and there all through the file (a module's resource
    // walk) go through one mapping of the whole file where the system allows it, and
    // through a few windows of it elsewhere.
    WholeWherePossible,
    // Through windows only (tests of the windows where whole files would be mapped).
    WindowsOnly,
};

// An existing regular file opened for reading; nothing when it cannot be opened or is
// not a regular file. The open never waits: a FIFO without writer, a device or a
// folder is refused at once instead of blocking the program or reading as garbage.
// Nothing is read that was not asked for (beyond the windows' own).
std::unique_ptr<ByteSource> OpenFileSource(const std::string& path,
                                           FileMapping mapping = FileMapping::WholeWherePossible);
// A source that owns its bytes.
std::unique_ptr<ByteSource> MakeMemorySource(Bytes bytes);

} // namespace carvel
