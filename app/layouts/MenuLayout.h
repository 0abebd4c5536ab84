#pragma once

// MenuLayout: the interface description of the side menu. A table ("menuTable") under
// the status bar, white rows with the menu screens' titles on the menu colour's strip,
// one row per row of the screen's MenuRows (app/menu/MenuRows), which become the table's
// data source and delegate.
//
//   attachLayout(*menu, buildMenuLayout);   // app/assembly/Navigation

#include <memory>

namespace kit {
class TableView;
}
class MenuTableViewController;

std::shared_ptr<kit::TableView> buildMenuLayout(MenuTableViewController& screen);
