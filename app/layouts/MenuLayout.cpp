/*
 * Builds the side menu's table and ties it to the screen's row object, which answers as both data
 * source and delegate and gets a weak way back to the screen.
 */
#include "app/layouts/MenuLayout.h"

#include "app/menu/MenuTableViewController.h"

#include "kit/Label.h"
#include "kit/TableViewCell.h"

namespace {

constexpr double statusBarHeight = 20;
constexpr double rowHeight = 50;

kit::TableViewCellPtr makeMenuCell(const std::string& identifier)
{
    auto cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::standard, identifier);
    cell->textLabel()->setTextColor(kit::Color::white());
    cell->setBackgroundColor(MenuTableViewController::menuColor);
    return cell;
}

}

std::shared_ptr<kit::TableView> buildMenuLayout(MenuTableViewController& screen)
{
    auto table = std::make_shared<kit::TableView>(kit::Rect({0, 0}, kit::screenSize));
    table->setAccessibilityIdentifier("menuTable");
    table->setBackgroundColor(MenuTableViewController::menuColor);
    table->setRowHeight(rowHeight);
    // An empty header of 20 points pushes the first row below the status bar, while the table
    // itself starts at the top edge.
    table->setTableHeaderView(std::make_shared<kit::View>(kit::Rect(0, 0, kit::screenSize.width, statusBarHeight)));
    table->registerCell(MenuRows::cellIdentifier, makeMenuCell);
    // The screen must hold its rows before this runs, as the pointer is dereferenced at once.
    MenuRows& rows = *screen.menuRows();
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    rows.menu = screen.weak_from_this();
    return table;
}
