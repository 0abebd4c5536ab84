#pragma once

// UserEventsInfoLayout: the interface description of my events.
//
//   attachLayout(*screen, buildUserEventsInfoLayout);   // app/assembly, where the screen is made
//
// The screen's view is one table ("userEventsTable") below the navigation bar, with
// section headers and rows 80 points high; it registers EventUserViewCell under
// "eventUser" (the photo, the title, the date and the place; app/layouts/EventRowLayout). The
// screen is the table's data source and delegate. A tap on a row takes the transition
// tied to "userEventsTable" in the screen's transition table ("fromUserEventsToDetail").
// The navigation bar shows the title "My events" and, on the left, `menuButton`
// ("Menu"), which the side menu wires.

#include "kit/TableView.h"

#include <memory>

class UserEventsInfoViewController;

inline constexpr const char* userEventsTableIdentifier = "userEventsTable";

std::shared_ptr<kit::TableView> buildUserEventsInfoLayout(UserEventsInfoViewController& screen);
