#pragma once

// LocationLayout: the interface description of the place search on the 375 x 667 canvas:
// a search bar ("searchBar", placeholder "Search a place") under the navigation bar, whose
// delegate is the screen, and the results table ("searchResultsTableView", rows of 56
// points for a title and a subtitle) below it, whose data source and delegate are the
// screen. The title "Place" goes in the screen's navigation item.
//
//   attachLayout(*screen, buildLocationLayout);   // app/assembly, where the screen is made

#include <memory>

namespace kit {
class View;
}
class LocationViewController;

std::shared_ptr<kit::View> buildLocationLayout(LocationViewController& screen);
