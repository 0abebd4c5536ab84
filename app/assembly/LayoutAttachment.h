#pragma once

// attachLayout: gives a screen its interface description (app/layouts/) before its view
// loads. Every screen gets its layout this way, where the screen is made (app/assembly/),
// so that no screen knows the code that builds its views:
//
//   auto login = std::make_shared<LoginViewController>(recordStore);
//   attachLayout(*login, buildLoginLayout);
//
// `build` may take the screen's own class or a base of it (the three detail screens share
// buildEventDetailLayout); it runs once, when the view is first asked for.

#include "kit/ViewController.h"

#include <memory>
#include <type_traits>

template<typename Screen, typename Described, typename Root>
void attachLayout(Screen& screen, std::shared_ptr<Root> (*build)(Described&))
{
    static_assert(std::is_base_of_v<Described, Screen>, "the layout must describe this screen");
    screen.setLayoutBuilder([build](kit::ViewController& loading) -> std::shared_ptr<kit::View> {
        return build(static_cast<Described&>(loading));
    });
}
