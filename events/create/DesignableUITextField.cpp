/*
 * Keeps the left picture and the placeholder in step with the field's settings: the setters for
 * the picture and the colour store their value and rebuild both through updateView, while the
 * padding is read whenever the left view's rectangle is asked for.
 */
#include "events/create/DesignableUITextField.h"

#include "kit/AttributedString.h"
#include "kit/ImageView.h"

#include <memory>

DesignableUITextField::DesignableUITextField(kit::Rect frame) : kit::TextField(frame) {}

void DesignableUITextField::setLeftImage(kit::ImagePtr image)
{
    m_leftImage = std::move(image);
    updateView();
}

void DesignableUITextField::setColor(kit::Color color)
{
    m_color = color;
    updateView();
}

kit::Rect DesignableUITextField::leftViewRect(kit::Rect bounds) const
{
    // The shift starts from the base class's rectangle each time, so repeated layouts do not add
    // up.
    kit::Rect rect = kit::TextField::leftViewRect(bounds);
    rect.origin.x += m_leftPadding;
    return rect;
}

void DesignableUITextField::updateView()
{
    if (m_leftImage) {
        setLeftViewMode(kit::TextFieldViewMode::always);
        auto imageView = std::make_shared<kit::ImageView>(kit::Rect(0, 0, 70, 25));
        imageView->setContentMode(kit::ContentMode::scaleAspectFit);
        imageView->setImage(m_leftImage);
        imageView->setTintColor(m_color);
        setLeftView(std::move(imageView));
    } else {
        setLeftViewMode(kit::TextFieldViewMode::never);
        setLeftView(nullptr);
    }
    setAttributedPlaceholder(kit::AttributedString{placeholder().value_or(""), m_color});
}
