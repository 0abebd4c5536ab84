#include "app/layouts/MenuLayout.h"

#include "app/menu/MenuTableViewController.h"

#include "kit/Label.h"
#include "kit/SideMenuContainer.h"
#include "kit/TableViewCell.h"

#include <typeinfo>

namespace {

constexpr const char* menuCellIdentifier = "menuCell";
constexpr double statusBarHeight = 20;
constexpr double rowHeight = 50;

}

std::optional<kit::IndexPath> MenuRows::indexPathOf(const std::string& identifier) const
{
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].identifier == identifier)
            return kit::IndexPath{0, int(row)};
    }
    return std::nullopt;
}

kit::TableViewCellPtr MenuRows::cellForRow(kit::TableView& table, kit::IndexPath indexPath)
{
    auto cell = table.dequeueReusableCell(menuCellIdentifier, indexPath);
    const MenuRow& row = m_rows.at(std::size_t(indexPath.row));
    cell->textLabel()->setText(row.title);
    cell->textLabel()->setTextColor(kit::Color::white());
    cell->setBackgroundColor(MenuTableViewController::menuColor);
    cell->setAccessibilityIdentifier(row.identifier);
    return cell;
}

void MenuRows::didSelectRow(kit::TableView& table, kit::IndexPath indexPath)
{
    table.deselectRow(indexPath);
    auto shownMenu = menu.lock();
    auto container = shownMenu ? kit::SideMenuContainer::enclosing(*shownMenu) : nullptr;
    if (!container)
        return;
    auto screen = m_rows.at(std::size_t(indexPath.row)).makeScreen();
    kit::ViewController* front = container->frontViewController();
    // The screen already in front keeps what it shows.
    if (!screen || (front && typeid(*front) == typeid(*screen))) {
        container->hideMenu(kit::Animated::yes);
        return;
    }
    container->setFrontViewController(std::move(screen), kit::Animated::yes);
}

std::shared_ptr<kit::TableView> buildMenuLayout(MenuTableViewController& screen, MenuRows& rows)
{
    auto table = std::make_shared<kit::TableView>(kit::Rect({0, 0}, kit::screenSize));
    table->setAccessibilityIdentifier("menuTable");
    table->setBackgroundColor(MenuTableViewController::menuColor);
    table->setRowHeight(rowHeight);
    table->setTableHeaderView(std::make_shared<kit::View>(kit::Rect(0, 0, kit::screenSize.width, statusBarHeight)));
    table->registerCell(menuCellIdentifier, [](const std::string& identifier) {
        return std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::standard, identifier);
    });
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    rows.menu = screen.weak_from_this();
    return table;
}
