#pragma once

// UsersLayout: the interface description of the share screen.
//
//   attachLayout(*screen, buildUsersLayout);   // app/assembly, where the screen is made
//
// Below the navigation bar (title "Share"): `titleEventLabel` ("titleEventLabel"), the
// event's title in bold across the screen, and under it `tableView` ("usersTable"), rows
// 70 points high, whose data source and delegate is the screen. The table registers
// UsersViewCell under "userCell": a 50 x 50 photo `imageUser` on the left (the screen
// rounds it), `nameLabel` in bold and `surnameLabel` below it.

#include "kit/View.h"

#include <memory>

class UsersViewController;

inline constexpr const char* usersTableIdentifier = "usersTable";

std::shared_ptr<kit::View> buildUsersLayout(UsersViewController& screen);
