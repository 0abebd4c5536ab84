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

#include "kit/TableViewCell.h"
#include "kit/View.h"

#include <memory>
#include <string>

class UsersViewController;

inline constexpr const char* usersTableIdentifier = "usersTable";
inline constexpr double userRowHeight = 70;

std::shared_ptr<kit::View> buildUsersLayout(UsersViewController& screen);

// A UsersViewCell with its elements, as the share screen and the list of who is going
// register it.
kit::TableViewCellPtr makeUserCell(const std::string& identifier);
