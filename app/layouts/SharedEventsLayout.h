#pragma once

// SharedEventsLayout: the interface description of the events shared with me.
//
//   attachLayout(*screen, buildSharedEventsLayout);   // app/assembly, where the screen is made
//
// The screen's view is one table ("sharedEventsTable") below the navigation bar, rows 80
// points high; it registers SharedEventsViewCell under "sharedEventCell" (the photo, the
// title, the date and the place; app/layouts/EventRowLayout). The screen is the table's data
// source and delegate. A tap on a row takes the transition tied to "sharedEventsTable"
// in the screen's transition table ("fromSharedEventToDetail"). The navigation bar shows
// the title "Shared with me" and, on the left, `menuButton` ("Menu"), which the side menu
// wires.

#include "kit/TableView.h"

#include <memory>

class SharedEventsViewController;

inline constexpr const char* sharedEventsTableIdentifier = "sharedEventsTable";

std::shared_ptr<kit::TableView> buildSharedEventsLayout(SharedEventsViewController& screen);
