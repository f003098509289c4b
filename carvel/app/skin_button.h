// A push button whose faces are cut from a strip of equally wide frames and stretched
// to the button once, when the skin is loaded. Key-colour pixels of a face let the
// background show through; the caption is drawn centred on top by the view.
#pragma once

#include "carvel/app/dialog_template.h"
#include "carvel/images/platform.h"

#include <cstdint>
#include <optional>
#include <string>

namespace carvel {

// 0x00RRGGBB, the layout of RgbaImage pixels without their alpha byte.
inline constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (r << 16) | (g << 8) | b;
}

// The system colours the button paints with: the classic button face and grey text.
inline constexpr std::uint32_t kSysButtonFace = Rgb(192, 192, 192);
inline constexpr std::uint32_t kSysGrayText = Rgb(128, 128, 128);

// A font that carries its text colour: 12-pixel characters, normal weight, proof
// quality, variable pitch, roman family.
class CColorFont {
public:
    explicit CColorFont(std::string faceName) : face_(std::move(faceName)) {}

    const std::string& Face() const { return face_; }
    int Height() const { return -12; }
    int Weight() const { return 400; }
    std::uint32_t TextColour() const { return textColour_; }

private:
    std::string face_;
    std::uint32_t textColour_ = Rgb(0, 0, 0);
};

enum class SkinFace { Normal, Pressed, Disabled, Focused };

// How a dialog asks for its buttons' skin: strip, frames and slice borders.
struct SkinRequest {
    int bitmapId = 0;
    int frames = 0;
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
};
// Both dialogs skin every button alike.
inline constexpr SkinRequest kDialogSkin{IDB_SKIN, 5, 5, 5, 5, 4};

struct ButtonDrawState {
    bool focused = false;
    bool selected = false; // held down
    bool disabled = false;
};

struct ButtonPaint {
    RgbaImage image;    // the whole client area, faces over the button-face colour
    PixelRect textRect; // the caption is centred on one line in here
    std::uint32_t textColour = 0;
};

class CSkinButton {
public:
    CSkinButton();

    // Renders the four faces at the given client size; false when the strip is missing
    // or a face cannot be cut from it (faces rendered before the failure stay).
    bool LoadSkin(const SkinRequest& request, const RgbaImage* strip, int clientWidth,
                  int clientHeight);
    bool RenderFace(const RgbaImage& strip, SkinFace face, int index, int frames);
    // Draws a face over the target from its top-left corner; key-colour pixels leave
    // the target as it was.
    void DrawFaceTransparent(RgbaImage& target, SkinFace face) const;
    ButtonPaint DrawItem(const ButtonDrawState& state) const;

    int Ready() const { return ready_; }
    int BitmapId() const { return bitmapId_; }
    int FrameCount() const { return frameCount_; }
    int TopBorder() const { return top_; }
    int BottomBorder() const { return bottom_; }
    int LeftBorder() const { return left_; }
    int RightBorder() const { return right_; }
    std::uint32_t KeyColour() const { return keyColour_; }
    const CColorFont& Font() const { return font_; }
    const std::optional<RgbaImage>& Face(SkinFace face) const;
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }

private:
    std::optional<RgbaImage>& FaceSlot(SkinFace face);
    // The one mapping from a face to its field, for the const and the mutable accessor.
    template <typename Self> static auto& FaceOf(Self& self, SkinFace face);

    int ready_ = 0;
    int bitmapId_ = 0;
    int frameCount_ = 0;
    std::optional<RgbaImage> normal_;
    std::optional<RgbaImage> pressed_;
    std::optional<RgbaImage> focused_;
    std::optional<RgbaImage> disabled_;
    int top_ = 8;
    int bottom_ = 8;
    int left_ = 8;
    int right_ = 17;
    std::uint32_t keyColour_ = Rgb(255, 0, 255);
    CColorFont font_{"宋体"};
    int clientWidth_ = 0;
    int clientHeight_ = 0;
};

} // namespace carvel
