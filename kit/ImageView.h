#pragma once

// ImageView: shows one picture, scaled by its content mode.
//
//   auto picture = std::make_shared<kit::ImageView>(kit::Rect(0, 0, 70, 25));
//   picture->setContentMode(kit::ContentMode::scaleAspectFit);
//   picture->setImage(image);
//
// A tint colour, when set, recolours the picture's opaque pixels (the platform's template
// rendering). imageRect() says where the picture lands inside the bounds.

#include "kit/Color.h"
#include "kit/Image.h"
#include "kit/View.h"

#include <optional>

namespace kit {

enum class ContentMode { scaleToFill, scaleAspectFit, scaleAspectFill, center };

class ImageView : public View {
public:
    explicit ImageView(Rect frame = {});
    explicit ImageView(ImagePtr image);

    const ImagePtr& image() const { return m_image; }
    void setImage(ImagePtr image);

    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    std::optional<Color> tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<Color> color);

    // Where the picture is drawn in the view's bounds; empty without a picture. With
    // scaleAspectFill the rectangle may reach past the bounds (clipping is the layer's).
    Rect imageRect() const;

    // The picture's own size; zero without one.
    Size sizeThatFits(Size available) const override;

protected:
    // A picture is a screen reader's stop only once its layout describes it (a label);
    // without one it is decoration.
    bool isAccessibilityElementByDefault() const override { return !accessibilityLabel().empty(); }
    AccessibilityTraits defaultAccessibilityTraits() const override { return AccessibilityTraits::image; }

private:
    ImagePtr m_image;
    ContentMode m_contentMode = ContentMode::scaleToFill;
    std::optional<Color> m_tintColor;
};

}
