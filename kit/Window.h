#pragma once

// Window: the phone's screen. It shows its root view controller's view and, above it, the
// views of the controllers presented over it, in order.
//
//   auto& window = kit::Application::shared().window();
//   window.setRootViewController(navigation);
//   window.makeKeyAndVisible();   // the root loads its view and appears
//
// Replacing the root while the window is shown makes the old root (and whatever it
// presents) disappear and the new one appear.

#include "kit/View.h"

#include <memory>

namespace kit {

class ViewController;

class Window : public View {
public:
    explicit Window(Rect frame = Rect(0, 0, 375, 667));
    ~Window() override;

    const std::shared_ptr<ViewController>& rootViewController() const { return m_rootViewController; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    void makeKeyAndVisible();
    bool isKeyAndVisible() const { return m_shown; }

    // The controller on top of the root's presentation chain (the root itself when nothing
    // is presented); null without a root.
    ViewController* topPresentedViewController() const;

    // The window that shows `view`, or null when the view is in no window.
    static Window* of(View& view);

    // Takes the window back to its state before launch: no root, not shown.
    void reset();

private:
    void tearDownPresentations(ViewController& root);

    std::shared_ptr<ViewController> m_rootViewController;
    bool m_shown = false;
};

}
