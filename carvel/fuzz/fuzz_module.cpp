// Fuzzes the module reader over any bytes, read from a file as the programs read it
// (the windows over the file, the direct reads, the reads of adjacent images together):
// open, list every group, load every group and every icon it names, build the images
// and the preview, and check that describing a group from its images' headers agrees
// with building its set, also under the bound of one listing or extraction; and the same
// for its cursor groups as .cur files.
#include "carvel/images/cursor_file.h"
#include "carvel/images/icon_set.h"
#include "carvel/modules/module_internal.h"
#include "fuzz_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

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

class NullMessages final : public carvel::IMessageSink {
public:
    void ShowMessage(const std::string&, const std::string&) override { ++count; }
    int count = 0;
};

// The same module read for its cursors: every cursor group a .cur file can be made of
// holds each resource but its hot-spot prefix.
void FuzzCursors(const std::string& path) {
    auto opened = carvel::OpenModule(path, carvel::ModuleResources::Cursors);
    if (!opened) {
        return;
    }
    carvel::ModuleFile& module = *opened.value();
    carvel::ModuleBudget budget(module);
    for (const carvel::GroupKey& key : module.GroupIcons()) {
        NullMessages messages;
        const auto plan = carvel::PlanModuleGroup(module, "m", key, messages, &budget);
        if (!plan) {
            continue;
        }
        const auto resources = carvel::ReadPlannedResources(module, *plan);
        if (!resources) {
            continue;
        }
        std::uint64_t expected = 6 + 16 * resources->size();
        for (std::size_t i = 0; i < resources->size(); ++i) {
            if ((*resources)[i].size() != plan->images[i].size) {
                std::abort();
            }
            expected += plan->images[i].size - 4;
        }
        const auto cur = carvel::BuildCurFile(*resources);
        if (cur && cur->size() != expected) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static carvel::fuzz::InputFile input;
    const std::string path = input.Hold(data, size);
    FuzzCursors(path);
    auto opened = carvel::OpenModule(path);
    auto* module = (opened ? &opened.value() : nullptr);
    if (module == nullptr) {
        return 0;
    }
    NullList list;
    carvel::EnumGroupIconNames(**module, list);
    carvel::ModuleBudget readBudget(**module);
    carvel::ModuleBudget describeBudget(**module);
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

        // Listing measures groups from their images' headers; it must agree with the
        // set that saving would build, on every input.
        NullMessages built;
        const auto set = carvel::ReadModuleIconGroup(**module, "m", &key, built, &readBudget);
        NullMessages described;
        const auto shapes =
            carvel::DescribeModuleGroup(**module, "m", key, described, &describeBudget);
        if (readBudget.Left() != describeBudget.Left()) {
            std::abort();
        }
        if (shapes.has_value() != (set != nullptr) || built.count != described.count ||
            (shapes && shapes->size() != set->images.size())) {
            std::abort();
        }
        for (std::size_t i = 0; shapes && i < shapes->size(); ++i) {
            const carvel::IconImage& image = set->images[i];
            const carvel::IconImageShape& shape = (*shapes)[i];
            if (shape.width != image.width || shape.height != image.height ||
                shape.colourBits != image.colourBits || shape.png != image.png ||
                shape.colourRows != image.colourRows || shape.maskRows != image.maskRows) {
                std::abort();
            }
        }
    }

    // The listing describes every group in one pass, reading in place; it must give what
    // describing the groups one after the other gives, shapes, messages and budget.
    carvel::ModuleBudget oneByOneBudget(**module);
    NullMessages oneByOne;
    std::vector<std::optional<std::vector<carvel::IconImageShape>>> expected;
    for (const carvel::GroupKey& key : (*module)->GroupIcons()) {
        expected.push_back(
            carvel::DescribeModuleGroup(**module, "m", key, oneByOne, &oneByOneBudget));
    }
    carvel::ModuleBudget onePassBudget(**module);
    NullMessages onePass;
    std::size_t seen = 0;
    carvel::DescribeModuleGroups(
        **module, "m", onePass, onePassBudget,
        [&](std::size_t index, const std::vector<carvel::IconImageShape>* shapes) {
            if (index != seen++ || index >= expected.size() ||
                (shapes != nullptr) != expected[index].has_value() ||
                (shapes != nullptr && *shapes != *expected[index])) {
                std::abort();
            }
        });
    if (seen != expected.size() || onePass.count != oneByOne.count ||
        onePassBudget.Left() != oneByOneBudget.Left()) {
        std::abort();
    }
    return 0;
}
