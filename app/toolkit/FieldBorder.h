#pragma once

// Hairline borders of form fields: a one-point grey line along the bottom edge of a text
// field and, when the screen's rule allows, one along its top edge.
//
//   topBottomBorder(*birthdayTextField, TopLineRule::unlessPlaceholderIsBirthday);
//
// Two new layers filled with the platform's grey (0.5) are added to the field's own layer,
// the bottom line first: bottom (0, h - 1, w, 1), top (0, 0, w, 1). When the rule refuses
// the top line, its layer is still added but keeps an empty frame and draws nothing. The
// size is the field's at the moment of the call: a field resized later keeps lines of the
// old width. Every call adds two more layers.

#include "kit/Localization.h"

namespace kit {
class TextField;
}

// The texts the rules look for, as the layouts and the new-event form show them
// (kit::localized("fields", ...)): the rules hold in every language.
namespace fieldText {
inline constexpr const char* birthday = kit::localizable("fields", "Birthday");
inline constexpr const char* isPublic = kit::localizable("fields", "Public");
inline constexpr const char* isPrivate = kit::localizable("fields", "Private");
}

// Which fields of a screen get the top line.
enum class TopLineRule {
    always,                       // the search form
    unlessPlaceholderIsBirthday,  // sign-up and profile: the birthday field has only the bottom line
    unlessTextIsPublic,           // new event: the field showing "Public" has only the bottom line
};

// Whether `rule` draws the top line on `textField` as it is now.
bool drawsTopLine(TopLineRule rule, const kit::TextField& textField);

void topBottomBorder(kit::TextField& textField, TopLineRule rule);
