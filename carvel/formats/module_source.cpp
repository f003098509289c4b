#include "module_source.h"

#include "file_io.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace carvel {

std::optional<Bytes> ModuleSource::Read(std::uint64_t offset, std::uint64_t size) {
    if (!Contains(offset, size) || size > std::numeric_limits<std::size_t>::max()) {
        return std::nullopt;
    }
    Bytes out;
    try {
        out.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!ReadAt(offset, out)) {
        return std::nullopt;
    }
    return out;
}

std::optional<Bytes> ModuleSource::ReadHead(std::uint64_t offset, std::uint64_t size,
                                            std::uint64_t extent) {
    if (!Contains(offset, size) || size > std::numeric_limits<std::size_t>::max()) {
        return std::nullopt;
    }
    Bytes out;
    try {
        out.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!ReadHeadAt(offset, out, extent)) {
        return std::nullopt;
    }
    return out;
}

bool ModuleSource::ReadSpreadAt(std::uint64_t offset,
                                std::span<const std::span<std::uint8_t>> parts,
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

namespace {

class OwnedMemorySource final : public ModuleSource {
public:
    explicit OwnedMemorySource(Bytes bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (!Contains(offset, out.size())) {
            return false;
        }
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
        return true;
    }

private:
    Bytes bytes_;
};

// Directory walks make many small reads close together (a node, its entries, a name,
// a data entry), and the group directories usually lie side by side. A few windows of
// the file kept in memory turn those into a handful of real reads while keeping the
// footprint fixed. Windows start on their own size's boundary, so that stepping
// backwards through a file (as the resources of some modules lie) finds the bytes just
// below in the window already read. Anything larger than a directory record, and the
// heads of large images, which lie far apart, is read directly: exactly the bytes
// asked for.
class WindowedFileSource final : public ModuleSource {
public:
    static constexpr std::size_t kWindow = 16 * 1024;
    static constexpr std::size_t kWindows = 16;
    // Reads up to this size go through the windows.
    static constexpr std::size_t kSmallRead = 512;

    explicit WindowedFileSource(std::unique_ptr<FileSource> file)
        : file_(std::move(file)), size_(file_->Size()) {}
    std::uint64_t Size() const override { return size_; }

    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (!Contains(offset, out.size())) {
            return false;
        }
        if (out.size() > kSmallRead) {
            return ReadDirect(offset, out);
        }
        if (Window* hit = Find(offset, out.size())) {
            Copy(*hit, offset, out);
            return true;
        }
        Window& slot =
            *std::min_element(windows_.begin(), windows_.end(),
                              [](const Window& a, const Window& b) { return a.used < b.used; });
        const std::uint64_t start = offset - offset % kWindow;
        // A read that crosses the boundary gets the window that holds its start and
        // reaches past its end.
        const std::uint64_t end = std::min<std::uint64_t>(
            size_, std::max<std::uint64_t>(start + kWindow, offset + out.size()));
        const auto length = static_cast<std::size_t>(end - start);
        if (!slot.bytes || slot.capacity < length) {
            // Every byte of a window is read before it is looked at: no zeroing.
            slot.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(length);
            slot.capacity = length;
        }
        slot.length = 0;
        if (!ReadDirect(start, std::span(slot.bytes.get(), length))) {
            return false;
        }
        slot.start = start;
        slot.length = length;
        Copy(slot, offset, out);
        return true;
    }

    // The head of an image. Small images lie close together, so the window that holds
    // one head mostly holds the next ones too; the head of a large image is read by
    // itself, since a window around it would hold little else that is wanted.
    bool ReadHeadAt(std::uint64_t offset, std::span<std::uint8_t> out,
                    std::uint64_t extent) override {
        if (!Contains(offset, out.size())) {
            return false;
        }
        if (extent <= kWindow / 4) {
            return ReadAt(offset, out);
        }
        if (Window* hit = Find(offset, out.size())) {
            Copy(*hit, offset, out);
            return true;
        }
        return ReadDirect(offset, out);
    }

    bool ReadSpreadAt(std::uint64_t offset, std::span<const std::span<std::uint8_t>> parts,
                      std::uint64_t total) override {
        return Contains(offset, total) && file_->ReadSpreadAt(offset, parts) == total;
    }

private:
    struct Window {
        std::uint64_t start = 0;
        std::size_t length = 0; // bytes of `bytes` that hold the file from `start`
        std::size_t capacity = 0;
        std::unique_ptr<std::uint8_t[]> bytes;
        std::uint64_t used = 0;
    };

    Window* Find(std::uint64_t offset, std::size_t size) {
        for (Window& w : windows_) {
            if (w.length != 0 && offset >= w.start && offset + size <= w.start + w.length) {
                w.used = ++clock_;
                return &w;
            }
        }
        return nullptr;
    }

    void Copy(Window& w, std::uint64_t offset, std::span<std::uint8_t> out) {
        w.used = ++clock_;
        if (!out.empty()) {
            std::memcpy(out.data(), w.bytes.get() + (offset - w.start), out.size());
        }
    }

    bool ReadDirect(std::uint64_t offset, std::span<std::uint8_t> out) {
        return file_->ReadAt(offset, out) == out.size();
    }

    std::unique_ptr<FileSource> file_;
    std::uint64_t size_;
    std::array<Window, kWindows> windows_{};
    std::uint64_t clock_ = 0;
};

} // namespace

std::unique_ptr<ModuleSource> OpenFileSource(const std::string& path) {
    auto file = FileSource::Open(path);
    if (!file) {
        return nullptr;
    }
    return std::make_unique<WindowedFileSource>(std::move(file));
}

std::unique_ptr<ModuleSource> MakeMemorySource(Bytes bytes) {
    return std::make_unique<OwnedMemorySource>(std::move(bytes));
}

} // namespace carvel
