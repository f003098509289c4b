// Fuzzes the icon and bitmap readers through their file paths, as the dialog opens a
// file: ReadIcoFile and ReadBmpFile with their messages, the first-icon extraction,
// and the listing's reading of an icon file's headers only, which must say exactly
// what reading the whole file says.
#include "carvel/images/bmp_file.h"
#include "carvel/images/ico_file.h"
#include "carvel/images/icon_render.h"
#include "fuzz_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class CountingMessages final : public carvel::IMessageSink {
public:
    void ShowMessage(const std::string& text, const std::string&) override {
        ++count;
        last = text;
    }
    int count = 0;
    std::string last;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace carvel;
    static fuzz::InputFile input;
    const std::string& path = input.Hold(data, size);

    CountingMessages messages;
    const auto set = ReadIcoFile(path, messages);
    const auto shapes = DescribeIcoPath(path);
    // The headers-only reading agrees with the whole reading, image by image.
    if (shapes.ok() != (set != nullptr) ||
        (!shapes.ok() && shapes.error().message != messages.last) ||
        (set != nullptr && shapes->size() != set->ImageCount())) {
        std::abort();
    }
    for (std::size_t i = 0; set != nullptr && i < set->ImageCount(); ++i) {
        const IconImage& image = set->images[i];
        const IconImageShape& shape = (*shapes)[i];
        if (shape.width != image.width || shape.height != image.height ||
            shape.colourBits != image.colourBits || shape.png != image.png) {
            std::abort();
        }
    }
    // The picture the dialog shows: drawn from the set when it was read whole, which
    // must be what extracting from the file gives.
    const auto extracted = ExtractFirstIcon(path, nullptr);
    if (set != nullptr) {
        const auto drawn = FirstIconOf(*set, nullptr);
        if (drawn.has_value() != extracted.has_value() ||
            (drawn && (drawn->width != extracted->width || drawn->pixels != extracted->pixels))) {
            std::abort();
        }
    }

    CountingMessages bmpMessages;
    (void)ReadBmpFile(path, bmpMessages);
    return 0;
}
