#pragma once

// ScreenTexts: every text a person can read on the phone's screen now, gathered from the
// kit's state as the shell draws it: the window's visible view tree (labels, button
// titles, a field's text or else its placeholder, text views, search bars, the visible
// rows of tables with their section headers and the actions of a swiped row, a map's open
// callout), each shown navigation bar (title, back button, bar buttons), the alerts and
// action sheets presented (title, message, field placeholders, actions) and the first
// responder's input view (the rows of a list picker) with its toolbar.
//
//   std::vector<std::string> texts = testsupport::screenTexts();
//
// Texts come in the order they are found, each once; empty ones are left out, and a
// secure field's dots are not texts.

#include <string>
#include <vector>

namespace testsupport {

std::vector<std::string> screenTexts();

// What a screen reader says of the visible views besides those texts: each one's
// accessibility label and hint (a photo's "Your photo", the busy indicator's "Busy").
std::vector<std::string> screenAccessibilityTexts();

}
