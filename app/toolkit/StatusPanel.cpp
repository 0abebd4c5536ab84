/*
 * Builds a panel with a text and, when an action is given, a button below it. The layout runs from
 * top to bottom: the text is measured at the available width first, and its fitted height then
 * places the button. Positions are worked out once, from the frame passed in.
 */
#include "app/toolkit/StatusPanel.h"

#include "kit/Button.h"
#include "kit/DeviceSettings.h"
#include "kit/Color.h"
#include "kit/Font.h"
#include "kit/Label.h"
#include "kit/TextSizeAdjustment.h"

#include <algorithm>

namespace {

constexpr double margin = 24;
constexpr double buttonWidth = 160;
constexpr double buttonHeight = 44;
constexpr double gap = 12;

}

std::shared_ptr<kit::View> makeStatusPanel(kit::Rect frame, std::string text, std::string actionTitle,
                                           std::function<void()> action)
{
    auto panel = std::make_shared<kit::View>(frame);
    panel->setAccessibilityIdentifier("statusPanel");
    auto label = std::make_shared<kit::Label>();
    label->setNumberOfLines(0);
    label->setTextAlignment(kit::TextAlignment::center);
    label->setFont(kit::fontForTextSize(kit::Font::systemFont(17)));
    label->setText(std::move(text));
    label->setAccessibilityIdentifier("statusText");
    // A margin on both sides: a frame 320 wide leaves 272 for the text.
    double width = frame.width() - 2 * margin;
    kit::Size fitted = label->sizeThatFits({width, 0});
    double top = frame.height() / 4;
    label->setFrame(kit::Rect(margin, top, width, fitted.height));
    panel->addSubview(label);
    // Without an action there is no button, and actionTitle is ignored.
    if (action) {
        // As wide as its title needs at the person's text size, within the panel.
        kit::Font font = kit::fontForTextSize(kit::Button().font());
        // With width 272, a title measuring 100 needs 124 and is raised to 160; one measuring 200
        // gets 224; one measuring 300 needs 324 and is held to 272.
        double titleWidth = std::min(width, std::max(buttonWidth, font.measure(actionTitle).width + 2 * gap));
        // Centred in the frame: 160 wide in 320 starts at x = 80. The height follows the text
        // scale, so 1.5 gives 66.
        auto button = std::make_shared<kit::Button>(kit::Rect((frame.width() - titleWidth) / 2, top + fitted.height + gap, titleWidth,
                                                              buttonHeight * kit::DeviceSettings::textScale()));
        button->setFont(font);
        button->setTitle(std::move(actionTitle), kit::ControlState::normal);
        button->setTitleColor(kit::Color::systemBlue(), kit::ControlState::normal);
        button->setAccessibilityIdentifier("statusActionButton");
        button->addAction(kit::ControlEvent::touchUpInside, std::move(action));
        panel->addSubview(button);
    }
    return panel;
}
