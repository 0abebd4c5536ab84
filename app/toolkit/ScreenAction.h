#pragma once

// screenAction: the glue between a view element and its screen's action, for the
// interface descriptions (app/layouts/). The element is owned by the screen's view
// tree, so the action holds the screen weakly and does nothing once it is gone:
//
//   loginButton->addAction(kit::ControlEvent::touchUpInside,
//                          screenAction(screen, &LoginViewController::loginButton));
//
// The screen must be owned by a std::shared_ptr (every screen is made with make_shared);
// otherwise the action does nothing.

#include "kit/ViewController.h"

#include <memory>

template<typename Screen>
std::function<void()> screenAction(Screen& screen, void (Screen::*action)())
{
    std::weak_ptr<kit::ViewController> weakScreen = screen.weak_from_this();
    return [weakScreen, action] {
        if (auto alive = weakScreen.lock())
            (static_cast<Screen&>(*alive).*action)();
    };
}
