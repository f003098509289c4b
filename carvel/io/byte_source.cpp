#include "carvel/io/byte_source.h"

#include "carvel/io/file_mapping.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>

namespace carvel {

namespace {

// `size` bytes from `offset` into a buffer of their own, filled by `read`; the size is
// checked against the source before any memory is taken.
template <typename ReadInto>
std::optional<Bytes> ReadNew(const ByteSource& source, std::uint64_t offset, std::uint64_t size,
                             ReadInto read) {
    if (!source.Contains(offset, size) || size > std::numeric_limits<std::size_t>::max()) {
        return std::nullopt;
    }
    Bytes out;
    try {
        out.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!read(out)) {
        return std::nullopt;
    }
    return out;
}

} // namespace

std::optional<Bytes> ByteSource::Read(std::uint64_t offset, std::uint64_t size) {
    return ReadNew(*this, offset, size, [&](Bytes& out) { return ReadAt(offset, out); });
}

std::optional<Bytes> ByteSource::ReadHead(std::uint64_t offset, std::uint64_t size,
                                          std::uint64_t extent) {
    return ReadNew(*this, offset, size,
                   [&](Bytes& out) { return ReadHeadAt(offset, out, extent); });
}

bool ByteSource::ReadSpreadAt(std::uint64_t offset, std::span<const std::span<std::uint8_t>> parts,
                              std::uint64_t total) {
    if (!Contains(offset, total)) {
        return false;
    }
    std::uint64_t at = offset;
    for (const std::span<std::uint8_t> part : parts) {
        if (!ReadAt(at, part)) {
            return false;
        }
        at += part.size();
    }
    return at - offset == total;
}

bool MemorySource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (!Contains(offset, out.size())) {
        return false;
    }
    if (!out.empty()) {
        std::memcpy(out.data(), data_.data() + offset, out.size());
    }
    return true;
}

namespace {

class OwnedMemorySource final : public ByteSource {
public:
    explicit OwnedMemorySource(Bytes bytes) : ByteSource(bytes.size()), bytes_(std::move(bytes)) {}
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (!Contains(offset, out.size())) {
            return false;
        }
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
        return true;
    }

protected:
    // Bytes in memory are always there to be read in place.
    const std::uint8_t* MoveView(InPlaceCursor& cursor, std::uint64_t offset,
                                 std::size_t size) override {
        if (!Contains(offset, size)) {
            return nullptr;
        }
        Show(cursor, bytes_.data(), 0, bytes_.size());
        return bytes_.data() + offset;
    }

private:
    Bytes bytes_;
};

// Directory walks make many small reads close together (a node, its entries, a name,
// a data entry), the group directories usually lie side by side, and listing reads the
// first few dozen bytes of every image. A few windows of the file kept at hand turn
// those into a handful of real reads while keeping the footprint fixed. Where the
// system maps files, a window is a read-only mapping of the file: only the pages that
// hold what was asked for are touched, where copying whole windows would copy the
// whole file (a module of small icons has an image head every kilobyte or two).
// Elsewhere a window is a copy. Windows start on their own size's boundary, so that
// stepping backwards through a file (as the resources of some modules lie) finds the
// bytes just below in the window already there. Anything larger than a directory
// record, and the heads of large images, which lie far apart, is read directly:
// exactly the bytes asked for.
//
// Where the address space is large (64 bits), the whole file is mapped once instead:
// a listing reads a few bytes here and there all through the file, and remapping
// windows as it moves costs more than the reads. The windows remain for 32-bit
// systems, for systems without mappings and for a file whose mapping fails. Touched
// pages of a mapping stay with the process until it goes, and a listing touches most
// pages of a module of small icons: the mapping is taken in stretches, and when more
// than a few hold touched pages, the one read longest ago gives its pages back. What
// the process holds of the file stays within those few stretches, whatever its size.
class WindowedFileSource final : public ByteSource {
public:
    static constexpr std::size_t kWindow = 16 * 1024;
    static constexpr std::size_t kMappedWindow = 256 * 1024;
    static constexpr std::size_t kWindows = 6;
    // Reads up to this size go through the windows.
    static constexpr std::size_t kSmallRead = 512;
    // Touching a page of a mapping maps the pages around it as well (64 KiB by default
    // on Linux): the head of an image up to this size lies among other images whose
    // heads that one fault maps too. A larger image's head is read by itself.
    static constexpr std::size_t kMappedHead = 64 * 1024;
    // The stretches of a whole-file mapping, and how many may hold touched pages.
    static constexpr std::size_t kStretch = 1024 * 1024;
    static constexpr std::size_t kResidentStretches = 8;

    // `mapWhole`: map the whole file where the address space allows it.
    WindowedFileSource(std::unique_ptr<PositionedFile> file, bool mapWhole)
        : ByteSource(file->Size()), file_(std::move(file)) {
        if (mapWhole && sizeof(void*) >= 8 && Size() != 0 &&
            Size() <= std::numeric_limits<std::size_t>::max()) {
            whole_ = file_->Map(0, static_cast<std::size_t>(Size()));
            if (whole_ && whole_->Size() != Size()) {
                whole_.reset();
            }
        }
        ShowHeadsInPlaceUpTo(kMappedHead);
    }

    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (!Contains(offset, out.size())) {
            return false;
        }
        if (whole_) {
            return CopyWhole(offset, out);
        }
        if (out.size() > kSmallRead) {
            return ReadDirect(offset, out);
        }
        if (Window* hit = Find(offset, out.size())) {
            return Copy(*hit, offset, out);
        }
        Window& slot =
            *std::min_element(windows_.begin(), windows_.end(),
                              [](const Window& a, const Window& b) { return a.used < b.used; });
        if (!Fill(slot, offset, out.size())) {
            return false;
        }
        return Copy(slot, offset, out);
    }

    // The head of an image. Small images lie close together, so the window that holds
    // one head mostly holds the next ones too; the head of a large image is read by
    // itself, since a window around it would hold little else that is wanted.
    bool ReadHeadAt(std::uint64_t offset, std::span<std::uint8_t> out,
                    std::uint64_t extent) override {
        if (!Contains(offset, out.size())) {
            return false;
        }
        if (whole_ && extent <= kMappedHead) {
            return CopyWhole(offset, out);
        }
        if (whole_) {
            // Touching the page would map its neighbours too, for nothing.
            return ReadDirect(offset, out);
        }
        if (extent <= kWindow / 4) {
            return ReadAt(offset, out);
        }
        if (Window* hit = Find(offset, out.size())) {
            return Copy(*hit, offset, out);
        }
        return ReadDirect(offset, out);
    }

    bool ReadSpreadAt(std::uint64_t offset, std::span<const std::span<std::uint8_t>> parts,
                      std::uint64_t total) override {
        return file_->ReadSpreadAt(offset, parts, total);
    }

    void Prefetch(std::uint64_t offset) override {
        if (whole_ && offset < Size()) {
            whole_->Prefetch(static_cast<std::size_t>(offset));
        }
    }

protected:
    // In place, the mapping is shown a stretch (or the two a record crosses) at a time,
    // so that what the process holds of the file stays within the resident stretches
    // as it does for copies.
    const std::uint8_t* MoveView(InPlaceCursor& cursor, std::uint64_t offset,
                                 std::size_t size) override {
        if (!inPlace_ || !whole_ || size == 0 || !Contains(offset, size)) {
            return nullptr;
        }
        const std::uint64_t start = offset - offset % kStretch;
        const std::uint64_t end =
            std::min<std::uint64_t>(Size(), ((offset + size - 1) / kStretch + 1) * kStretch);
        Touch(start, end);
        Show(cursor, whole_->Data() + start, start, static_cast<std::size_t>(end - start));
        return whole_->Data() + offset;
    }

    bool BeginInPlace() override {
        if (!whole_ || inPlace_) {
            return false;
        }
        reading_.emplace(*whole_);
        inPlace_ = true;
        return true;
    }

    void EndInPlace() override {
        EndShowing();
        reading_.reset();
        inPlace_ = false;
    }

    bool LostInPlace() override {
        if (!inPlace_ || whole_->Holds(whole_->Size())) {
            return false;
        }
        // As a failed copy out of the mapping does: every read asks the file from now on.
        EndInPlace();
        whole_.reset();
        map_ = false;
        return true;
    }

private:
    struct Window {
        std::uint64_t start = 0;
        std::size_t length = 0; // bytes of the window that hold the file from `start`
        std::unique_ptr<MappedRange> mapped;
        std::size_t capacity = 0;
        std::unique_ptr<std::uint8_t[]> bytes; // when not mapped
        std::uint64_t used = 0;
    };

    // Makes `slot` the window that holds the `size` bytes at `offset`.
    bool Fill(Window& slot, std::uint64_t offset, std::size_t size) {
        slot.length = 0;
        slot.mapped.reset();
        const std::size_t window = map_ ? kMappedWindow : kWindow;
        const std::uint64_t start = offset - offset % window;
        // A read that crosses the boundary gets the window that holds its start and
        // reaches past its end.
        const std::uint64_t end =
            std::min<std::uint64_t>(Size(), std::max<std::uint64_t>(start + window, offset + size));
        const auto length = static_cast<std::size_t>(end - start);
        if (map_) {
            slot.mapped = file_->Map(start, length);
            if (slot.mapped && slot.mapped->Size() == length) {
                slot.start = start;
                slot.length = length;
                return true;
            }
            // No mapping here: copies from now on.
            slot.mapped.reset();
            map_ = false;
            return Fill(slot, offset, size);
        }
        if (!slot.bytes || slot.capacity < length) {
            // Every byte of a window is read before it is looked at: no zeroing.
            slot.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(length);
            slot.capacity = length;
        }
        if (!ReadDirect(start, std::span(slot.bytes.get(), length))) {
            return false;
        }
        slot.start = start;
        slot.length = length;
        return true;
    }

    Window* Find(std::uint64_t offset, std::size_t size) {
        for (Window& w : windows_) {
            if (w.length != 0 && offset >= w.start && offset + size <= w.start + w.length) {
                return &w;
            }
        }
        return nullptr;
    }

    bool Copy(Window& w, std::uint64_t offset, std::span<std::uint8_t> out) {
        w.used = ++clock_;
        const auto at = static_cast<std::size_t>(offset - w.start);
        if (w.mapped) {
            if (w.mapped->CopyOut(at, out)) {
                return true;
            }
            // The file is shorter than it was: what it holds now is read instead.
            w.length = 0;
            w.mapped.reset();
            return ReadDirect(offset, out);
        }
        if (!out.empty()) {
            std::memcpy(out.data(), w.bytes.get() + at, out.size());
        }
        return true;
    }

    bool ReadDirect(std::uint64_t offset, std::span<std::uint8_t> out) {
        return file_->ReadAt(offset, out);
    }

    // Notes that the bytes from `offset` to `end` are about to be read, and gives back
    // the stretch read longest ago when that makes one too many.
    void Touch(std::uint64_t offset, std::uint64_t end) {
        const std::uint64_t first = offset / kStretch;
        const std::uint64_t last = (end - 1) / kStretch;
        if (first == last && first == lastStretch_) {
            return; // the stretch read last is the newest already
        }
        lastStretch_ = last;
        for (std::uint64_t s = first; s <= last; ++s) {
            const auto found = std::find_if(resident_.begin(), resident_.begin() + residentCount_,
                                            [s](const Stretch& r) { return r.index == s; });
            if (found != resident_.begin() + residentCount_) {
                found->used = ++clock_;
                continue;
            }
            if (residentCount_ == resident_.size()) {
                Stretch& oldest = *std::min_element(
                    resident_.begin(), resident_.end(),
                    [](const Stretch& a, const Stretch& b) { return a.used < b.used; });
                whole_->Release(static_cast<std::size_t>(oldest.index * kStretch), kStretch);
                // A view of the stretch given back would fault it in again unseen: every
                // view is taken anew, through here.
                EndShowing();
                oldest = {s, ++clock_};
                continue;
            }
            resident_[residentCount_++] = {s, ++clock_};
        }
    }

    bool CopyWhole(std::uint64_t offset, std::span<std::uint8_t> out) {
        if (!out.empty()) {
            Touch(offset, offset + out.size());
        }
        if (whole_->CopyOut(static_cast<std::size_t>(offset), out)) {
            return true;
        }
        // The file is shorter than it was: from now on every read asks the file itself
        // what it holds.
        whole_.reset();
        map_ = false;
        return ReadDirect(offset, out);
    }

    std::unique_ptr<PositionedFile> file_;
    std::unique_ptr<MappedRange> whole_;
    std::optional<MappedRange::Reading> reading_; // while reads are made in place
    bool inPlace_ = false;
    bool map_ = true;
    std::array<Window, kWindows> windows_{};
    std::uint64_t clock_ = 0;
    struct Stretch {
        std::uint64_t index = 0;
        std::uint64_t used = 0;
    };
    std::array<Stretch, kResidentStretches> resident_{};
    std::size_t residentCount_ = 0;
    std::uint64_t lastStretch_ = std::numeric_limits<std::uint64_t>::max();
};

} // namespace

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path, FileMapping mapping) {
    auto file = PositionedFile::Open(path);
    if (!file || mapping == FileMapping::None) {
        return file;
    }
    return std::make_unique<WindowedFileSource>(std::move(file),
                                                mapping == FileMapping::WholeWherePossible);
}

std::unique_ptr<ByteSource> MakeMemorySource(Bytes bytes) {
    return std::make_unique<OwnedMemorySource>(std::move(bytes));
}

} // namespace carvel
