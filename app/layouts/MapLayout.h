#pragma once

// MapLayout: the interface description of the events map: the map ("mapView") fills the
// screen below the navigation bar; the title "Map" goes in the screen's navigation item.
//
//   attachLayout(*screen, buildMapLayout);   // app/assembly, where the screen is made

#include <memory>

namespace kit {
class View;
}
class MapViewController;

std::shared_ptr<kit::View> buildMapLayout(MapViewController& screen);
