/*
 * Builds the map screen's view tree, leaves the screen a plain pointer to the map and sets the
 * bar's title.
 */
#include "app/layouts/MapLayout.h"

#include "app/layouts/LayoutParts.h"
#include "events/discover/MapViewController.h"

#include "kit/MapView.h"
#include "kit/NavigationController.h"
#include "kit/Localization.h"

std::shared_ptr<kit::View> buildMapLayout(MapViewController& screen)
{
    // The map's height loses this same amount, so its lower edge stays at the bottom of the
    // screen.
    constexpr double top = 20 + kit::NavigationController::barHeight;
    auto root = makeScreenRoot();
    auto map = std::make_shared<kit::MapView>(kit::Rect(0, top, kit::screenSize.width, kit::screenSize.height - top));
    map->setAccessibilityIdentifier("mapView");
    screen.mapView = map.get();
    root->addSubview(map);
    screen.navigationItem().setTitle(kit::localized("MapViewController", "Map"));
    return root;
}
