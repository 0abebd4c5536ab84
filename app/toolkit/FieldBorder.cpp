/*
 * Decides whether a field gets a top line and adds the grey lines as layers sized from its current
 * frame.
 */
#include "app/toolkit/FieldBorder.h"

#include "kit/Color.h"
#include "kit/Layer.h"
#include "kit/TextField.h"

#include <memory>

bool drawsTopLine(TopLineRule rule, const kit::TextField& textField)
{
    switch (rule) {
    case TopLineRule::always:
        return true;
    case TopLineRule::unlessPlaceholderIsBirthday:
        // Compares with the localized text, so the placeholder must come from the same table and
        // key to match.
        return textField.placeholder() != kit::localized("fields", fieldText::birthday);
    case TopLineRule::unlessTextIsPublic:
        return textField.text() != kit::localized("fields", fieldText::isPublic);
    }
    return true;
}

void topBottomBorder(kit::TextField& textField, TopLineRule rule)
{
    kit::Size size = textField.frame().size;

    // The line lies inside the field: at a height of 40 it covers 39 to 40.
    auto bottomLine = std::make_shared<kit::Layer>(kit::Rect(0, size.height - 1, size.width, 1));
    bottomLine->setBackgroundColor(kit::Color::gray());

    auto topLine = std::make_shared<kit::Layer>();
    if (drawsTopLine(rule, textField))
        topLine->setFrame(kit::Rect(0, 0, size.width, 1));
    topLine->setBackgroundColor(kit::Color::gray());

    textField.layer().addSublayer(std::move(bottomLine));
    textField.layer().addSublayer(std::move(topLine));
}
