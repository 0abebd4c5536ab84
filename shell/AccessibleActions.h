#pragma once

// AccessibleActions: what a screen reader's action on a node of the AccessibleTree does.
// Every action goes through the entry points a person's click or key takes (the kit's
// user driver, the keyboard's focus in the InputRouter), so a screen-reader action is
// exactly a person's action and is refused as theirs would be (touches ignored, a hidden
// or disabled control, a screen no longer shown). The node's kit objects are looked up
// again through its weak references; a node whose objects have gone refuses.
//
//   shell::AccessibleActions actions(input);
//   actions.perform(node, QAccessibleActionInterface::pressAction());
//   actions.replaceText(node, 0, 3, "ana");       // offsets into the shown text (TextOffsets)
//
// The actions, by node:
//   press       a button taps it (a field marked as a button: begins editing, which
//               opens its screen); a bar or back button presses it; an alert's action
//               chooses it; a row taps it; a pin taps it (its callout opens); a picker row
//               chooses that row
//   toggle      a switch flips
//   a row's swipe action, by title: chosen as a swipe and a tap on it would
//   increase, decrease: a date wheel turns one step
//   scroll down, scroll up: a list scrolls by its height less a row; Refresh pulls it
//   setFocus    an entry begins editing; a control, bar button, back button or alert
//               action takes the keyboard's ring; anything else only takes the reader's
//               focus (the bridge keeps that)
// Text: replaceText begins editing the entry (as a tap into it would), selects the range
// and pastes the text over it (or deletes the range for an empty text); placeCaret and
// select move the caret and the selection of an entry being edited.

#include "shell/AccessibleNode.h"

#include "base/Result.h"

#include <QString>

#include <string>

namespace kit {
class TextInput;
}

namespace shell {

class InputRouter;

class AccessibleActions {
public:
    explicit AccessibleActions(InputRouter& input) : m_input(input) {}

    base::Result<void> perform(const AccessibleNode& node, const QString& action);

    // Offsets are UTF-16 units of the text the entry shows, as a screen reader counts.
    base::Result<void> replaceText(const AccessibleNode& node, int start, int end, const QString& text);
    base::Result<void> placeCaret(const AccessibleNode& node, int offset);
    base::Result<void> select(const AccessibleNode& node, int start, int end);

    // Turns a date wheel until it shows `value`.
    base::Result<void> turnWheelTo(const AccessibleNode& node, int value);

private:
    base::Result<void> press(const AccessibleNode& node);
    base::Result<void> takeFocus(const AccessibleNode& node);
    base::Result<void> turnWheel(const AccessibleNode& node, int steps);
    base::Result<void> scroll(const AccessibleNode& node, int pages);
    base::Result<void> rowAction(const AccessibleNode& node, const std::string& title);
    // The entry a node stands for, being edited (a tap into it first when it is not).
    base::Result<kit::TextInput*> editedEntry(const AccessibleNode& node);

    InputRouter& m_input;
};

}
