#pragma once

// MainLayout: the interface description of the search form on the 375 x 667 canvas.
//
//   attachLayout(*screen, buildMainLayout);   // app/assembly, where the screen is made
//
// It builds the views, points the screen's elements at them, makes the screen its fields'
// delegate, wires the controls to the screen's actions, and puts the menu button and the
// title "Search" in the screen's navigation item. Accessibility identifiers equal the
// member or action names:
//
//   menuButton            "Menu", left in the bar (the side menu gives it its action)
//   "categoryTextField"   placeholder "Category", flat, hairlines above and below
//   "locationTextField"   placeholder "Town", flat, no lines of its own
//   "dateTextField"       placeholder "Date", flat, hairlines; starting to edit it
//                         -> dateTextFieldEditing()
//   "findButton"          "Find"        -> findButton()
//   "newEventButton"      "New event"   -> newEventButton()
//
// The two list pickers and the date picker come from the screen itself (they are state of
// the screen, not of its layout).

#include <memory>

namespace kit {
class View;
}
class MainViewController;

std::shared_ptr<kit::View> buildMainLayout(MainViewController& screen);
