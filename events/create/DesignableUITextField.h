#pragma once

// DesignableUITextField: a single-line text field that can show a small picture at its
// left edge, shifted right by a padding, and draws its placeholder in a chosen colour. The
// three settings can come from the screen layout as well as from the program.
//
//   auto field = std::make_shared<DesignableUITextField>(kit::Rect(20, 300, 335, 40));
//   field->setPlaceholder("Public");
//   field->setLeftPadding(8);          // takes effect at the next layout
//   field->setLeftImage(lockImage);    // runs updateView
//
// Settings and defaults (set at creation; updateView does not run then):
//   leftImage     none            setting it runs updateView
//   leftPadding   0               nothing runs; the next layout of the left view uses it
//   color         light gray      setting it runs updateView
//
// updateView: with a leftImage, the left view is shown always and becomes a new 70 x 25
// image view that fits the picture keeping its aspect ratio, tinted with `color`; without
// one, the left view is never shown and the field has none. In both cases the attributed
// placeholder becomes the placeholder text (the empty text when there is none) in `color`.
//
// leftViewRect(bounds) is the platform's rectangle moved right by leftPadding.

#include "kit/Color.h"
#include "kit/Image.h"
#include "kit/TextField.h"

class DesignableUITextField : public kit::TextField {
public:
    explicit DesignableUITextField(kit::Rect frame = {});

    const kit::ImagePtr& leftImage() const { return m_leftImage; }
    void setLeftImage(kit::ImagePtr image);

    double leftPadding() const { return m_leftPadding; }
    void setLeftPadding(double padding) { m_leftPadding = padding; }

    kit::Color color() const { return m_color; }
    void setColor(kit::Color color);

    kit::Rect leftViewRect(kit::Rect bounds) const override;

    void updateView();

private:
    kit::ImagePtr m_leftImage;
    double m_leftPadding = 0;
    kit::Color m_color = kit::Color::lightGray();
};
