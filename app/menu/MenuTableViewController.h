#pragma once

// MenuTableViewController: the side menu, the rear screen of the kit::SideMenuContainer
// that holds the screens after login. It is a table of one row per menu screen; choosing
// a row makes that row's screen the container's front screen (app/menu/MenuRows). Its
// layout is app/layouts/MenuLayout.
//
//   auto menu = std::make_shared<MenuTableViewController>(std::vector<MenuRow>{
//       {"Search events", "searchRow", [&store] { return makeMainScreen(store); }},
//       {"Profile", "profileRow", [&store] { return makeUserProfileScreen(store); }},
//   });
//   attachLayout(*menu, buildMenuLayout);   // as app/assembly/Navigation's makeMenuScreen does
//   auto container = std::make_shared<kit::SideMenuContainer>(menu, makeMainScreen(store));
//
// The screen keeps no state of its own: its rows are the interface description's. While
// it is on screen (the menu shows) the strip behind the status bar carries the menu colour
// (menuColor); when it goes, the strip has no colour of its own again. The table's footer
// is an empty view of zero size, so no separator lines are drawn below the last row.

#include "app/menu/MenuRows.h"

#include "kit/Color.h"
#include "kit/TableViewController.h"

#include <memory>
#include <vector>

class MenuTableViewController : public kit::TableViewController {
public:
    // Red 66, green 193, blue 247 of 255, opaque.
    static constexpr kit::Color menuColor = kit::Color::rgb(66.0 / 255, 193.0 / 255, 247.0 / 255);

    explicit MenuTableViewController(std::vector<MenuRow> rows);

    // The interface description's rows; the table reads them (it holds its data source
    // weakly, so the screen keeps them alive).
    const std::shared_ptr<MenuRows>& menuRows() const { return m_rows; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(kit::Animated animated) override;
    void viewWillDisappear(kit::Animated animated) override;

private:
    std::shared_ptr<MenuRows> m_rows;
};
