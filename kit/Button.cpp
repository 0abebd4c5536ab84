/*
 * Keeps a title, a title colour and an image per control state, and answers a lookup with the
 * state's own entry or, failing that, the normal one. currentState() picks the state from the
 * enabled and selected flags, and sizing uses it to choose the image. Changes ask for a redraw,
 * and tap() passes a press on to the registered actions.
 */
#include "kit/Button.h"

#include <algorithm>

namespace kit {

namespace {

// The pointer refers into the map, so it holds only until that entry is erased; callers copy the
// value at once.
template<typename Map>
const typename Map::mapped_type* lookup(const Map& map, ControlState state)
{
    if (auto it = map.find(state); it != map.end())
        return &it->second;
    if (auto it = map.find(ControlState::normal); it != map.end())
        return &it->second;
    return nullptr;
}

}

Button::Button(Rect frame) : Control(frame) {}

std::optional<std::string> Button::title(ControlState state) const
{
    if (const auto* found = lookup(m_titles, state))
        return *found;
    return std::nullopt;
}

void Button::setTitle(std::optional<std::string> title, ControlState state)
{
    // Equal text alone is not enough to skip, because title() may have fallen back. With "Save"
    // set for normal only, setting "Save" for disabled must still store it, or disabled would
    // follow later changes to normal.
    if (title == this->title(state) && m_titles.contains(state) == title.has_value())
        return;
    if (title)
        m_titles[state] = std::move(*title);
    else
        m_titles.erase(state);
    setNeedsDisplay();
}

Color Button::titleColor(ControlState state) const
{
    if (const auto* found = lookup(m_titleColors, state))
        return *found;
    // Reached only when neither the state nor normal has a colour, so a colour set for normal also
    // replaces the disabled grey.
    return state == ControlState::disabled ? Color::gray() : m_tintColor;
}

void Button::setTitleColor(std::optional<Color> color, ControlState state)
{
    if (color)
        m_titleColors[state] = *color;
    else
        m_titleColors.erase(state);
    setNeedsDisplay();
}

ImagePtr Button::image(ControlState state) const
{
    if (const auto* found = lookup(m_images, state))
        return *found;
    return nullptr;
}

void Button::setImage(ImagePtr image, ControlState state)
{
    if (image)
        m_images[state] = std::move(image);
    else
        m_images.erase(state);
    setNeedsDisplay();
}

void Button::setFont(Font font)
{
    if (font == m_font)
        return;
    m_font = std::move(font);
    setNeedsDisplay();
}

void Button::setTintColor(Color color)
{
    if (color == m_tintColor)
        return;
    m_tintColor = color;
    setNeedsDisplay();
}

ControlState Button::currentState() const
{
    // Disabled outranks selected: a button that is both shows its disabled look.
    if (!isEnabled())
        return ControlState::disabled;
    if (isSelected())
        return ControlState::selected;
    return ControlState::normal;
}

bool Button::tap()
{
    if (!isEnabled() || !acceptsTouches())
        return false;
    sendActions(ControlEvent::touchUpInside);
    return true;
}

Size Button::sizeThatFits(Size) const
{
    // Image and text count side by side: a 40 x 20 title with a 24 x 24 image gives 64 x 24. The
    // proposed size is not used.
    Size text = m_font.measure(currentTitle().value_or(""));
    Size picture = image(currentState()) ? image(currentState())->size() : Size{};
    return {text.width + picture.width, std::max(text.height, picture.height)};
}

AccessibilityTraits Button::defaultAccessibilityTraits() const
{
    AccessibilityTraits traits = AccessibilityTraits::button;
    if (!isEnabled())
        traits = traits | AccessibilityTraits::notEnabled;
    if (isSelected())
        traits = traits | AccessibilityTraits::selected;
    return traits;
}

}
