/*
 * Shows the menu rows in a table and colours the status bar strip for as long as the menu is on
 * screen.
 */
#include "app/menu/MenuTableViewController.h"

#include "app/toolkit/StatusBarView.h"

#include "kit/View.h"

MenuTableViewController::MenuTableViewController(std::vector<MenuRow> rows)
    : m_rows(std::make_shared<MenuRows>(std::move(rows)))
{
}

void MenuTableViewController::viewDidLoad()
{
    kit::TableViewController::viewDidLoad();
    tableView().setTableFooterView(std::make_shared<kit::View>(kit::Rect(0, 0, 0, 0)));
}

void MenuTableViewController::viewWillAppear(kit::Animated animated)
{
    kit::TableViewController::viewWillAppear(animated);
    // The strip is looked up on each call and may be absent, in which case nothing is coloured.
    if (kit::View* strip = statusBarView())
        strip->setBackgroundColor(menuColor);
}

void MenuTableViewController::viewWillDisappear(kit::Animated animated)
{
    kit::TableViewController::viewWillDisappear(animated);
    if (kit::View* strip = statusBarView())
        strip->setBackgroundColor(std::nullopt);
}
