/*
 * Stacks a search bar and a results table under the navigation bar and ties both to the screen,
 * which answers for them as delegate and data source. The root owns the two views; the screen gets
 * plain pointers to them.
 */
#include "app/layouts/LocationLayout.h"

#include "app/layouts/LayoutParts.h"
#include "events/create/LocationViewController.h"

#include "kit/NavigationController.h"
#include "kit/SearchBar.h"
#include "kit/TableView.h"
#include "kit/Localization.h"

std::shared_ptr<kit::View> buildLocationLayout(LocationViewController& screen)
{
    // The status bar's 20 points plus the navigation bar.
    constexpr double top = 20 + kit::NavigationController::barHeight;
    auto root = makeScreenRoot();
    auto bar = std::make_shared<kit::SearchBar>(kit::Rect(0, top, kit::screenSize.width, 56));
    bar->setPlaceholder(kit::localized("LocationViewController", "Search a place"));
    bar->setAccessibilityIdentifier("searchBar");
    bar->setDelegate(&screen);
    screen.searchBar = bar.get();
    root->addSubview(bar);
    // Starts where the 56-point search bar ends and gives up the same 56 points of height, so its
    // lower edge meets the screen's.
    auto table = std::make_shared<kit::TableView>(
        kit::Rect(0, top + 56, kit::screenSize.width, kit::screenSize.height - top - 56));
    table->setAccessibilityIdentifier("searchResultsTableView");
    table->setRowHeight(56);
    table->setDataSource(&screen);
    table->setDelegate(&screen);
    screen.searchResultsTableView = table.get();
    root->addSubview(table);
    screen.navigationItem().setTitle(kit::localized("LocationViewController", "Place"));
    return root;
}
