#pragma once

// GoingLayout: the interface description of who is going to an event
// (GoingViewController).
//
//   attachLayout(*screen, buildGoingLayout);   // app/assembly, where the screen is made
//
// Below the navigation bar, `tableView` ("goingTable") fills the screen, rows 70 points
// high as on the share screen, whose UsersViewCell it registers under "userCell" (a round
// 50 x 50 photo, the name in bold and the surname under it); the screen is its data source.

#include "kit/View.h"

#include <memory>

class GoingViewController;

inline constexpr const char* goingTableIdentifier = "goingTable";

std::shared_ptr<kit::View> buildGoingLayout(GoingViewController& screen);
