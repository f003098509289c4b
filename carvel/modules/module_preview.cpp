/*
 * Picks one image of a group and makes the preview picture from it. The group directory alone
 * decides which, so only the chosen image is loaded, then linked, rendered and stretched. A step
 * that fails ends in an empty result.
 */
#include "carvel/images/icon_render.h"
#include "carvel/modules/module_internal.h"

#include <algorithm>

namespace carvel {

namespace {

std::uint32_t EntryBits(const GroupEntry& e) {
    if (e.bitCount != 0) {
        // Planes of 0 count as 1, so 0 planes at 24 bits give 24, not 0.
        return std::uint32_t{e.bitCount} * std::max<std::uint32_t>(e.planes, 1);
    }
    // Old groups leave the bit count 0 and give the colour count only.
    std::uint32_t bits = 0;
    // Each halving is one bit: 16 goes to 8, 4, 2, 1, which makes 4.
    for (std::uint32_t colours = e.colourCount; colours > 1; colours >>= 1) {
        ++bits;
    }
    // 256 does not fit the one-byte count, so 0 is taken as 8 bits.
    return e.colourCount == 0 ? 8 : bits;
}

} // namespace

std::optional<RgbaImage> LoadModulePreviewIcon(ModuleFile& module, const GroupKey& key,
                                               IPngDecoder* png) {
    const auto group = module.LoadGroupIcon(key);
    if (!group) {
        return std::nullopt;
    }
    const auto entries = ParseGroupDirectory(*group);
    if (!entries) {
        return std::nullopt;
    }
    std::vector<ImageShape> shapes;
    shapes.reserve(entries->size());
    for (const GroupEntry& e : *entries) {
        shapes.push_back(ImageShape{e.width == 0 ? 256u : e.width, e.height == 0 ? 256u : e.height,
                                    EntryBits(e)});
    }
    // The choice is a position in `shapes`, which has one element per entry in the same order.
    const auto chosen = ChooseBestImage(shapes);
    if (!chosen) {
        return std::nullopt;
    }
    auto bytes = module.LoadIcon((*entries)[*chosen].iconId, key);
    if (!bytes) {
        return std::nullopt;
    }
    IconImage image;
    image.block = std::move(*bytes);
    if (!LinkIconImage(image)) {
        return std::nullopt;
    }
    // Created at the standard icon size, whatever size the chosen image has.
    auto picture = MakeIconHandle(image, png);
    if (!picture) {
        return picture;
    }
    return StretchPicture(*picture, kStandardIconSize, kStandardIconSize);
}

} // namespace carvel
