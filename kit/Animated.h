#pragma once

// Animated: whether a change is shown with the platform's animation.
//
//   toolbar->setItems(items, kit::Animated::no);
//   navigationController->pushViewController(screen, kit::Animated::yes);
//
// The headless kit applies every change at once either way; the value is kept so that a
// renderer (and a test) can tell how the program asked for it.

namespace kit {

enum class Animated { no, yes };

}
