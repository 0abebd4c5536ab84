#pragma once

// A placeholder for every multi-line text view: a light gray label inside the view, shown
// while the view's text is empty.
//
//   setPlaceholder(*descriptionTextView, "Description");
//   placeholder(*descriptionTextView);        // "Description"
//
// The placeholder keeps no state of its own: it is the subview label with tag 100 (at
// most one per view), which holds the text.
//
// The first write, addPlaceholder, logs "text: " and the view's current text (quoted), and
// then, only when that text is empty, adds the label (the placeholder text in the view's font,
// sized to fit, light gray, left aligned), places it with resizePlaceholder, and makes
// the view its own delegate, replacing any delegate set before, so that the label hides
// while there is text and shows again when the text is emptied. When the view already
// holds text, the write has no effect at all: no label, the delegate as it was, and
// placeholder() answers none; a later write while the view is empty adds the label then.
//
// Later writes only change the label's text and resize it to fit: no log line, the
// delegate untouched.
//
// resizePlaceholder keeps the label on the first line and as wide as the text area:
// x = line-fragment padding, y = text-container inset top - 2, width = view width - twice
// the padding, height unchanged. It runs when the label is made and after every bounds
// change of the view.

#include "kit/TextView.h"

#include <optional>
#include <string>

namespace kit {
class Label;
}

inline constexpr int placeholderLabelTag = 100;

// The label with tag 100, or null.
kit::Label* placeholderLabel(kit::TextView& textView);

std::optional<std::string> placeholder(kit::TextView& textView);
void setPlaceholder(kit::TextView& textView, std::string text);

// The first write (see above); on a view that already has the label it is a later write.
void addPlaceholder(kit::TextView& textView, std::string text);
void resizePlaceholder(kit::TextView& textView);
