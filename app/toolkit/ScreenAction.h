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

#include "base/Log.h"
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

// The screen as its completions hold it: sharedScreen keeps it alive until the answer
// (one that must stop a busy indicator), weakScreen lets an answer after it is gone drop.
template<typename Screen>
std::shared_ptr<Screen> sharedScreen(Screen& screen)
{
    return std::static_pointer_cast<Screen>(screen.shared_from_this());
}

template<typename Screen>
std::weak_ptr<Screen> weakScreen(Screen& screen)
{
    return sharedScreen(screen);
}

// A completion for a list screen's store answer: dropped once the screen is gone, an
// error's message written to the diagnostic log, else `apply(screen, value)`.
//
//   pages->loadMore(appliedOrLogged(weakScreen(*this), [](SharedEventsViewController& screen, auto& added) {
//       ...
//   }));
template<typename Screen, typename Apply>
auto appliedOrLogged(std::weak_ptr<Screen> screen, Apply apply)
{
    return [screen = std::move(screen), apply = std::move(apply)](auto answer) {
        auto alive = screen.lock();
        if (!alive)
            return;
        if (!answer) {
            base::log(answer.error().message);
            return;
        }
        apply(*alive, *answer);
    };
}
