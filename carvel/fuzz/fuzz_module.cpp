// Fuzzes the module reader over any bytes: open, list every group, load every group and
// every icon it names, build the images and the preview.
#include "carvel/formats/icon_set.h"
#include "carvel/formats/module.h"

#include <cstddef>
#include <cstdint>

namespace {

class NullList final : public carvel::IGroupIconList {
public:
    int AddString(const std::string& text) override {
        length += text.size();
        return count++;
    }
    void SetItemKey(int, const carvel::GroupKey&) override {}
    int count = 0;
    std::size_t length = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto opened = carvel::OpenModuleFromBytes(carvel::Bytes(data, data + size));
    auto* module = std::get_if<std::unique_ptr<carvel::ModuleFile>>(&opened);
    if (module == nullptr) {
        return 0;
    }
    NullList list;
    carvel::EnumGroupIconNames(**module, list);
    for (const carvel::GroupKey& key : (*module)->GroupIcons()) {
        const auto group = (*module)->LoadGroupIcon(key);
        if (!group) {
            continue;
        }
        const auto entries = carvel::ParseGroupDirectory(*group);
        if (!entries) {
            continue;
        }
        for (const carvel::GroupEntry& entry : *entries) {
            if (auto icon = (*module)->LoadIcon(entry.iconId, key)) {
                carvel::IconImage image;
                image.block = std::move(*icon);
                carvel::LinkIconImage(image);
            }
        }
        carvel::LoadModulePreviewIcon(**module, key, nullptr);
    }
    return 0;
}
