/*
 * Cuts a button's four faces out of a horizontal strip of frames and paints the button from them.
 * LoadSkin stores the borders and client size, then RenderFace slices one frame per face into nine
 * parts and stretches them to the button with StretchCopy. DrawItem later picks faces by button
 * state and lays them over a plain background through DrawFaceTransparent, which skips key-colour
 * pixels. Loading comes first: until a face has been rendered, only the background is painted.
 */
#include "carvel/app/skin_button.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace carvel {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// Negative sizes become 0 before the multiplication, so they give an empty image rather than a
// huge unsigned pixel count.
RgbaImage Filled(int width, int height, std::uint32_t rgb) {
    RgbaImage image;
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    image.pixels.assign(static_cast<std::size_t>(image.width) *
                            static_cast<std::size_t>(image.height),
                        kOpaque | rgb);
    return image;
}

// Nothing checks the range here, so callers must clamp x and y to the image first.
std::uint32_t& PixelAt(RgbaImage& image, int x, int y) {
    return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                        static_cast<std::size_t>(x)];
}

// A colour-on-colour stretch: every target pixel takes exactly one source pixel, no
// blending. Parts of either rectangle outside their image are left out, and an empty
// rectangle copies nothing (borders wider than the button simply overlap).
void StretchCopy(RgbaImage& target, PixelRect to, const RgbaImage& source, PixelRect from) {
    if (to.width <= 0 || to.height <= 0 || from.width <= 0 || from.height <= 0) {
        return;
    }
    // Every row takes the same columns: which target column takes which source column
    // is worked out once, and each row is then a run of plain copies.
    struct Column {
        std::size_t target;
        std::size_t source;
    };
    std::vector<Column> columns;
    columns.reserve(static_cast<std::size_t>(to.width));
    for (int dx = 0; dx < to.width; ++dx) {
        const int tx = to.x + dx;
        // The division rounds down, so 3 source columns over 6 target columns are read as 0, 0, 1,
        // 1, 2, 2. The product is taken in 64 bits because two large widths could overflow an int.
        const int sx =
            from.x + static_cast<int>(static_cast<long long>(dx) * from.width / to.width);
        if (tx >= 0 && tx < target.width && sx >= 0 && sx < source.width) {
            columns.push_back({static_cast<std::size_t>(tx), static_cast<std::size_t>(sx)});
        }
    }
    if (columns.empty()) {
        return;
    }
    const auto targetWidth = static_cast<std::size_t>(target.width);
    const auto sourceWidth = static_cast<std::size_t>(source.width);
    for (int dy = 0; dy < to.height; ++dy) {
        const int ty = to.y + dy;
        const int sy =
            from.y + static_cast<int>(static_cast<long long>(dy) * from.height / to.height);
        if (ty < 0 || ty >= target.height || sy < 0 || sy >= source.height) {
            continue;
        }
        std::uint32_t* out = target.pixels.data() + static_cast<std::size_t>(ty) * targetWidth;
        const std::uint32_t* in = source.pixels.data() + static_cast<std::size_t>(sy) * sourceWidth;
        for (const Column& column : columns) {
            out[column.target] = in[column.source] | kOpaque;
        }
    }
}

} // namespace

CSkinButton::CSkinButton() = default;

// Self is deduced const or not, so the returned reference is const exactly when the object is. The
// return type is deduced too, which is why the body stands before Face and FaceSlot use it.
template <typename Self> auto& CSkinButton::FaceOf(Self& self, SkinFace face) {
    switch (face) {
    case SkinFace::Normal:
        return self.normal_;
    case SkinFace::Pressed:
        return self.pressed_;
    case SkinFace::Disabled:
        return self.disabled_;
    case SkinFace::Focused:
        return self.focused_;
    }
    return self.normal_;
}

const std::optional<RgbaImage>& CSkinButton::Face(SkinFace face) const {
    return FaceOf(*this, face);
}

std::optional<RgbaImage>& CSkinButton::FaceSlot(SkinFace face) {
    return FaceOf(*this, face);
}

bool CSkinButton::LoadSkin(const SkinRequest& request, const RgbaImage* strip, int clientWidth,
                           int clientHeight) {
    // Everything is stored before the strip is looked at: RenderFace reads the borders and client
    // size from here, and the getters report the request even when loading fails.
    bitmapId_ = request.bitmapId;
    frameCount_ = request.frames;
    top_ = request.top;
    bottom_ = request.bottom;
    left_ = request.left;
    right_ = request.right;
    clientWidth_ = clientWidth;
    clientHeight_ = clientHeight;
    if (strip == nullptr) {
        return false;
    }
    const std::pair<SkinFace, int> order[] = {{SkinFace::Normal, 0},
                                              {SkinFace::Pressed, 1},
                                              {SkinFace::Disabled, 2},
                                              {SkinFace::Focused, 3}};
    // With 2 frames, Normal and Pressed are rendered, then index 2 is refused and the load returns
    // false with those two in place.
    for (const auto& [face, index] : order) {
        if (!RenderFace(*strip, face, index, frameCount_)) {
            return false;
        }
    }
    return true;
}

bool CSkinButton::RenderFace(const RgbaImage& strip, SkinFace face, int index, int frames) {
    // A frame that does not lie inside the strip, or whose borders leave it no middle,
    // cannot be cut: there is nothing to copy a face from.
    if (frames <= 0 || index < 0 || index >= frames || clientWidth_ <= 0 || clientHeight_ <= 0) {
        return false;
    }
    const int w = strip.width;
    const int h = strip.height;
    // A remainder is dropped: a strip 43 wide with 5 frames has frames of 8, and its last 3
    // columns belong to none.
    const int fw = w / frames;
    const int x0 = fw * index;
    // StretchCopy checks coordinates against width and height only, so the pixel count has to
    // match them or its pointers would run past the data.
    if (fw <= 0 || h <= 0 || left_ < 0 || right_ < 0 || top_ < 0 || bottom_ < 0 ||
        left_ + right_ > fw || top_ + bottom_ > h ||
        strip.pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
        return false;
    }
    const int cw = clientWidth_;
    const int ch = clientHeight_;
    auto& slot = FaceSlot(face);
    slot = Filled(cw, ch, 0);
    RgbaImage& out = *slot;

    // Corners unscaled.
    StretchCopy(out, {0, 0, left_, top_}, strip, {x0, 0, left_, top_});
    StretchCopy(out, {0, ch - bottom_, left_, bottom_}, strip, {x0, h - bottom_, left_, bottom_});
    StretchCopy(out, {cw - right_, 0, right_, top_}, strip, {x0 + fw - right_, 0, right_, top_});
    StretchCopy(out, {cw - right_, ch - bottom_, right_, bottom_}, strip,
                {x0 + fw - right_, h - bottom_, right_, bottom_});
    // Edges and centre stretched.
    const int midW = cw - right_ - left_;
    // A 68 x 23 button with borders of 5 at the top, bottom and left and 4 at the right has a
    // middle of 59 x 13. A middle size turns negative when the borders exceed the button, and
    // StretchCopy then copies nothing.
    const int midH = ch - bottom_ - top_;
    const int srcMidW = fw - right_ - left_;
    const int srcMidH = h - bottom_ - top_;
    StretchCopy(out, {left_, top_, midW, midH}, strip, {x0 + left_, top_, srcMidW, srcMidH});
    StretchCopy(out, {left_, 0, midW, top_}, strip, {x0 + left_, 0, srcMidW, top_});
    StretchCopy(out, {left_, ch - bottom_, midW, bottom_}, strip,
                {x0 + left_, h - bottom_, srcMidW, bottom_});
    StretchCopy(out, {0, top_, left_, midH}, strip, {x0, top_, left_, srcMidH});
    StretchCopy(out, {cw - right_, top_, right_, midH}, strip,
                {x0 + fw - right_, top_, right_, srcMidH});
    // Set by the first face that renders and not cleared by a later failure, so
    // DrawFaceTransparent also checks that the face it wants exists.
    ready_ = 1;
    return true;
}

void CSkinButton::DrawFaceTransparent(RgbaImage& target, SkinFace face) const {
    const auto& image = Face(face);
    if (ready_ <= 0 || !image) {
        return;
    }
    // A face can be left from an earlier load at another size; the smallest of the three bounds
    // keeps both reads and writes inside their images.
    const int w = std::min({clientWidth_, image->width, target.width});
    const int h = std::min({clientHeight_, image->height, target.height});
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t pixel = image->At(x, y);
            // Faces are opaque, so the alpha byte is masked off first: 0xFFFF00FF matches the key
            // 0x00FF00FF only without it.
            if ((pixel & 0x00FFFFFFu) != keyColour_) {
                PixelAt(target, x, y) = pixel | kOpaque;
            }
        }
    }
}

ButtonPaint CSkinButton::DrawItem(const ButtonDrawState& state) const {
    ButtonPaint paint;
    paint.image = Filled(clientWidth_, clientHeight_, kSysButtonFace);
    paint.textRect = {0, 0, clientWidth_, clientHeight_};
    // Focus outranks disabled, and held down counts only together with focus. The pressed face
    // goes over the focused one, which shows wherever the pressed face has the key colour.
    if (state.focused) {
        DrawFaceTransparent(paint.image, SkinFace::Focused);
        if (state.selected) {
            DrawFaceTransparent(paint.image, SkinFace::Pressed);
            // The left edge moves in by 5 while the right edge stays, so the centre of a 68-pixel
            // button's caption shifts from 34 to 36.5.
            paint.textRect.x += 5;
            paint.textRect.width -= 5;
        }
    } else if (state.disabled) {
        DrawFaceTransparent(paint.image, SkinFace::Disabled);
    } else {
        DrawFaceTransparent(paint.image, SkinFace::Normal);
    }
    paint.textColour = state.disabled ? kSysGrayText : font_.TextColour();
    return paint;
}

} // namespace carvel
