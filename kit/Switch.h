#pragma once

// Switch: an on/off control.
//
//   eventSwitch->addAction(kit::ControlEvent::valueChanged, [this] { eventSwitchChanged(); });
//
// setOn() is the program's and fires nothing; toggleByPerson() flips the switch and sends
// valueChanged, as a person's flick does.

#include "kit/Animated.h"
#include "kit/Control.h"

namespace kit {

class Switch : public Control {
public:
    // The platform's switch is 51 x 31 points whatever frame it is given.
    static constexpr Size standardSize = {51, 31};

    explicit Switch(Rect frame = {});

    bool isOn() const { return m_on; }
    void setOn(bool on, Animated animated = Animated::no);

    std::optional<Color> onTintColor() const { return m_onTintColor; }
    void setOnTintColor(std::optional<Color> color);

    // A person's flick: flips the switch and sends valueChanged when it is enabled and
    // reachable by touch. Returns whether it flipped.
    bool toggleByPerson();

    Size sizeThatFits(Size available) const override;

protected:
    // Named by its layout's label; whether it is on is its state.
    bool isAccessibilityElementByDefault() const override { return true; }
    AccessibilityTraits defaultAccessibilityTraits() const override
    {
        return isEnabled() ? AccessibilityTraits::none : AccessibilityTraits::notEnabled;
    }

private:
    bool m_on = false;
    std::optional<Color> m_onTintColor;
};

}
