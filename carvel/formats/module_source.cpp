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

// Directory walks make many small reads close together, and loading an icon goes back
// and forth between the directory and the data. A few windows of the file kept in
// memory turn that into a handful of real reads while keeping the footprint fixed.
class WindowedFileSource final : public ModuleSource {
public:
    static constexpr std::size_t kWindow = 32 * 1024;
    static constexpr std::size_t kWindows = 8;

    explicit WindowedFileSource(std::unique_ptr<FileSource> file)
        : file_(std::move(file)), size_(file_->Size()) {}
    std::uint64_t Size() const override { return size_; }

    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (!Contains(offset, out.size())) {
            return false;
        }
        if (out.size() > kWindow / 2) {
            return ReadDirect(offset, out);
        }
        ++clock_;
        Window* slot = nullptr;
        for (Window& w : windows_) {
            if (offset >= w.start && offset + out.size() <= w.start + w.length) {
                slot = &w;
                break;
            }
        }
        if (slot == nullptr) {
            slot = &*std::min_element(
                windows_.begin(), windows_.end(),
                [](const Window& a, const Window& b) { return a.used < b.used; });
            // Start a little before the request: readers often step back to a header.
            const std::uint64_t start = offset - std::min<std::uint64_t>(offset, 1024);
            // Every byte of a window is read before it is looked at: it needs no zeroing,
            // which would cost as much as the read itself.
            if (!slot->bytes) {
                slot->bytes = std::make_unique_for_overwrite<std::uint8_t[]>(kWindow);
            }
            slot->length = 0;
            const auto length =
                static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size_ - start));
            if (!ReadDirect(start, std::span(slot->bytes.get(), length))) {
                return false;
            }
            slot->start = start;
            slot->length = length;
        }
        slot->used = clock_;
        std::memcpy(out.data(), slot->bytes.get() + (offset - slot->start), out.size());
        return true;
    }

    // The head of a large image: a window around it would hold little else that is
    // wanted (the next head lies past the image), and filling one for each image of a
    // module of large icons would copy the whole file.
    bool ReadHeadAt(std::uint64_t offset, std::span<std::uint8_t> out,
                    std::uint64_t extent) override {
        if (extent <= kWindow / 2) {
            return ReadAt(offset, out);
        }
        return Contains(offset, out.size()) && ReadDirect(offset, out);
    }

private:
    bool ReadDirect(std::uint64_t offset, std::span<std::uint8_t> out) {
        return file_->ReadAt(offset, out) == out.size();
    }

    struct Window {
        std::uint64_t start = 0;
        std::size_t length = 0; // bytes of `bytes` that hold the file from `start`
        std::unique_ptr<std::uint8_t[]> bytes;
        std::uint64_t used = 0;
    };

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
