/*
 * Holds an on/off value and a tint, asks for a redraw only when one of them changes, and sends
 * valueChanged only from toggleByPerson.
 */
#include "kit/Switch.h"

namespace kit {

Switch::Switch(Rect frame) : Control(Rect(frame.origin, standardSize)) {}

void Switch::setOn(bool on, Animated)
{
    if (on == m_on)
        return;
    m_on = on;
    setNeedsDisplay();
}

void Switch::setOnTintColor(std::optional<Color> color)
{
    if (color == m_onTintColor)
        return;
    m_onTintColor = color;
    setNeedsDisplay();
}

bool Switch::toggleByPerson()
{
    if (!isEnabled() || !acceptsTouches())
        return false;
    // The value changes before the actions run, so handlers read the new state.
    setOn(!m_on, Animated::yes);
    sendActions(ControlEvent::valueChanged);
    return true;
}

Size Switch::sizeThatFits(Size) const { return standardSize; }

}
