#pragma once

// Button: a control with a title (and optionally an image) per state, that a person taps.
//
//   button->setTitle("Join", kit::ControlState::normal);
//   button->addAction(kit::ControlEvent::touchUpInside, [this] { joinButton(); });
//
// A state without its own title or colour shows the normal one. setTitle and the other
// setters fire nothing; only tap() (a person's tap) sends touchUpInside.

#include "kit/Color.h"
#include "kit/Control.h"
#include "kit/Font.h"
#include "kit/Image.h"

#include <map>
#include <optional>
#include <string>

namespace kit {

enum class ControlState { normal, highlighted, disabled, selected };

class Button : public Control {
public:
    explicit Button(Rect frame = {});

    // The title for `state`, falling back to the normal title; none when neither is set.
    std::optional<std::string> title(ControlState state) const;
    void setTitle(std::optional<std::string> title, ControlState state);
    // The title shown now: disabled or selected when the button is, otherwise normal.
    std::optional<std::string> currentTitle() const { return title(currentState()); }

    // The title colour for `state`, falling back to normal, then to the tint colour.
    Color titleColor(ControlState state) const;
    void setTitleColor(std::optional<Color> color, ControlState state);

    ImagePtr image(ControlState state) const;
    void setImage(ImagePtr image, ControlState state);

    const Font& font() const { return m_font; }
    void setFont(Font font);

    // The colour of a system button's title when none is set; the platform's blue.
    Color tintColor() const { return m_tintColor; }
    void setTintColor(Color color);

    ControlState currentState() const;

    // A person's tap: sends touchUpInside when the button is enabled and reachable by
    // touch. Returns whether the tap reached the button.
    bool tap();

    Size sizeThatFits(Size available) const override;

protected:
    // A screen reader says the title shown now; a button with only an image needs a label
    // from its layout. Its traits say whether it is disabled or selected now.
    bool isAccessibilityElementByDefault() const override { return true; }
    std::string defaultAccessibilityLabel() const override { return currentTitle().value_or(""); }
    AccessibilityTraits defaultAccessibilityTraits() const override;

private:
    std::map<ControlState, std::string> m_titles;
    std::map<ControlState, Color> m_titleColors;
    std::map<ControlState, ImagePtr> m_images;
    Font m_font = Font::systemFont(15);
    Color m_tintColor = Color::systemBlue();
};

}
