/*
 * Fills the menu table from a fixed list of rows and turns a tap into a change of front screen.
 * The row number is the index into that list in each method, so cells, lookups and taps agree as
 * long as the order does.
 */
#include "app/menu/MenuRows.h"

#include "kit/Label.h"
#include "kit/SideMenuContainer.h"
#include "kit/TableViewCell.h"

#include <typeinfo>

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
    auto cell = table.dequeueReusableCell(cellIdentifier, indexPath);
    const MenuRow& row = m_rows.at(std::size_t(indexPath.row));
    cell->textLabel()->setText(row.title);
    cell->setAccessibilityIdentifier(row.identifier);
    return cell;
}

void MenuRows::didSelectRow(kit::TableView& table, kit::IndexPath indexPath)
{
    table.deselectRow(indexPath);
    auto shownMenu = menu.lock();
    auto container = shownMenu ? kit::SideMenuContainer::enclosing(*shownMenu) : nullptr;
    // Covers both a menu that is already gone and one outside a container; the row is still
    // deselected by then.
    if (!container)
        return;
    // Made before the check below, because its class is what gets compared; on a match the new
    // screen is dropped. The match is on the exact class, so a subclass counts as another screen.
    // A null screen only closes the menu.
    auto screen = m_rows.at(std::size_t(indexPath.row)).makeScreen();
    kit::ViewController* front = container->frontViewController();
    // The screen already in front keeps what it shows.
    if (!screen || (front && typeid(*front) == typeid(*screen))) {
        container->hideMenu(kit::Animated::yes);
        return;
    }
    container->setFrontViewController(std::move(screen), kit::Animated::yes);
}
