#include "app/toolkit/MenuWiring.h"

#include "kit/BarButtonItem.h"
#include "kit/PanGestureRecognizer.h"
#include "kit/SideMenuContainer.h"
#include "kit/View.h"

void wireToSideMenu(kit::ViewController& screen, kit::BarButtonItem& menuButton)
{
    auto container = kit::SideMenuContainer::enclosing(screen);
    if (!container)
        return;
    // The button holds the container weakly: a press after it is gone does nothing.
    std::weak_ptr<kit::SideMenuContainer> weakContainer = container;
    menuButton.setTarget(container, "toggleMenu", [weakContainer] {
        if (auto alive = weakContainer.lock())
            alive->toggleMenu();
    });
    screen.view().addGestureRecognizer(container->panGestureRecognizer());
}
