#pragma once

// StatusPanel: a few words in place of what a screen would show (a list's rows, the
// profile's fields) while there is nothing to show: the list is empty, it is still
// loading, or the store failed it. The words wrap to the panel's width, centred in its
// upper part, with a button under them when the person can act on it ("Try again").
//
//   table.setBackgroundView(makeStatusPanel(table.bounds(), error.message, tryAgain));
//
// The words the screens use with it are here, so that every screen says the same.

#include "kit/Geometry.h"
#include "kit/Localization.h"
#include "kit/View.h"

#include <functional>
#include <memory>
#include <string>

namespace statusText {
// A load that failed shows the error's own words (the client's: "Zelvio could not reach
// the store. Check your connection and try again.", "The store took too long to answer.
// Try again in a moment.") and this button; this when the error has no words.
// Each is translated where it is shown (kit::localized("statusText", ...)).
inline constexpr const char* tryAgain = kit::localizable("statusText", "Try again");
inline constexpr const char* loadFailed = kit::localizable("statusText", "Zelvio could not load this from the store.");
// While a list's first answer is on its way.
inline constexpr const char* loading = kit::localizable("statusText", "Loading…");
// The button that ends a wait, and what a load the person stopped waiting for leaves.
inline constexpr const char* cancel = kit::localizable("statusText", "Cancel");
inline constexpr const char* waitCancelled = kit::localizable("statusText", "You stopped waiting for the store.");
}

// A panel with `text`; with `action`, a button titled `actionTitle` under the text.
std::shared_ptr<kit::View> makeStatusPanel(kit::Rect frame, std::string text, std::string actionTitle = {},
                                           std::function<void()> action = {});
