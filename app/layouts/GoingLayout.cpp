/*
 * Builds a white root with one list table in it, fed by the screen as data source.
 */
#include "app/layouts/GoingLayout.h"

#include "app/layouts/LayoutParts.h"
#include "app/layouts/TableScreenParts.h"
#include "app/layouts/UsersLayout.h"
#include "events/discover/GoingViewController.h"

std::shared_ptr<kit::View> buildGoingLayout(GoingViewController& screen)
{
    auto root = makeScreenRoot();
    auto table = makeListTable(goingTableIdentifier, userRowHeight);
    table->registerCell(GoingViewController::cellIdentifier, makeUserCell);
    table->setDataSource(&screen);
    // A plain pointer: the table lives on through the root it is added to.
    screen.tableView = table.get();
    root->addSubview(table);
    return root;
}
