#pragma once

// applicationMain: the program entry's hand-over to the platform's application loop.
//
//   int main(int argc, char** argv)
//   {
//       kit::Application::shared().setInitialViewControllerFactory(makeInitialScreen);
//       return kit::applicationMain(argc, argv, [] { return std::make_unique<AppDelegate>(); });
//   }
//
// In order: makes the delegate and gives it the window, calls didFinishLaunching (its
// result is not used, as on the platform), builds the initial screen from the application's
// initial-screen factory, makes it the window's root and shows it (the appearance
// callbacks run), and then runs the main run loop until it is stopped, or hands control to
// `loop` when given (an embedder such as the Qt shell drives the kit from its own event
// loop and returns when that loop ends). Returns 0 when the loop ends.

#include "kit/ApplicationDelegate.h"

#include <functional>
#include <memory>

namespace kit {

using DelegateFactory = std::function<std::unique_ptr<ApplicationDelegate>()>;
using LoopDriver = std::function<void(Application&)>;

int applicationMain(int argc, char** argv, DelegateFactory makeDelegate, LoopDriver loop = {});

}
