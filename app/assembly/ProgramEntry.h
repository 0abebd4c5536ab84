#pragma once

// zelvioMain: the app's program entry. It hands control to the platform's application
// loop (kit::applicationMain) with AppDelegate as delegate and the interface description's
// first screen.
//
// `loop` is passed on to kit::applicationMain unchanged: the desktop shell gives one that
// runs Qt's event loop (which drives the kit's run loop) and returns when the window
// closes; without one the kit's own run loop runs until it is stopped. When the loop has
// ended the application is taken back to its state before launch (kit::Application::reset:
// the screens first, then the delegate, then the services they used).
//
//   int main(int argc, char** argv) { return zelvioMain(argc, argv); }

#include "kit/ApplicationMain.h"

int zelvioMain(int argc, char** argv, kit::LoopDriver loop = {});
