#pragma once

// Renderer: what a drawing front end (the shell) is told. Subscribe one with the
// application's RenderHub; every method has an empty default, so a renderer overrides
// only what it draws.
//
//   class Canvas : public kit::Renderer {
//       void viewChanged(kit::View& view) override { scheduleRepaint(); }
//   };
//   auto subscription = kit::Application::shared().renderHub().subscribe(canvas);
//
// A renderer never changes the kit's state from these calls: a person's input goes back
// through the UserDriver, the same entry points that tests use.

#include <string>

namespace kit {

class NavigationController;
class View;
class ViewController;
class Window;

class Renderer {
public:
    virtual ~Renderer() = default;

    // A view's own drawing changed, or its list of subviews did.
    virtual void viewChanged(View&) {}
    virtual void subviewsChanged(View&) {}
    // The status bar view changed (also reported as viewChanged).
    virtual void statusBarChanged(View&) {}

    // A controller was presented over `presenter`, or taken away from it.
    virtual void presented(ViewController& /*presenter*/, ViewController& /*presented*/) {}
    virtual void dismissed(ViewController& /*presenter*/, ViewController& /*presented*/) {}

    // A navigation stack changed (push, pop, replacement, bar shown or hidden).
    virtual void navigationChanged(NavigationController&) {}
    // A screen's title or navigation item changed.
    virtual void navigationItemChanged(ViewController&) {}

    // The window's root screen changed, or the window was shown.
    virtual void rootViewControllerChanged(Window&) {}

    // A screen is taking the named transition: told after the source's prepare() and
    // before `destination` is shown, so that transitions taken from inside another one
    // (a screen that moves on as soon as it appears) are told in the order taken. A custom
    // transition that makes no destination is not told.
    virtual void transitionTaken(ViewController& /*source*/, const std::string& /*identifier*/,
                                 ViewController& /*destination*/) {}

    // The application began or ended ignoring touches (only when the state flips).
    virtual void interactionIgnoringChanged(bool /*ignoring*/) {}
};

}
