/*
 * Makes the pieces that list screens have in common: the table, its row taps, the footer cell and
 * the menu item. Each function works without the others, so a layout calls just those it wants.
 */
#include "app/layouts/TableScreenParts.h"

#include "app/layouts/EventRowLayout.h"
#include "events/mine/PageFooter.h"

#include "kit/Color.h"
#include "kit/Font.h"
#include "kit/Label.h"
#include "kit/TextAlignment.h"
#include "kit/Localization.h"

std::shared_ptr<kit::TableView> makeListTable(std::string identifier, double rowHeight, kit::Rect frame)
{
    // The default frame is empty and stands for the area below the bar, so an empty frame cannot
    // be asked for on purpose.
    auto table = std::make_shared<kit::TableView>(frame.isEmpty() ? frameBelowNavigationBar() : frame);
    table->setBackgroundColor(kit::Color::white());
    table->setRowHeight(rowHeight);
    table->setAccessibilityIdentifier(std::move(identifier));
    return table;
}

void tieRowsToTransition(kit::TableView& table, kit::ViewController& screen)
{
    // The screen has to be owned by a shared pointer already; otherwise this stays empty and taps
    // do nothing.
    std::weak_ptr<kit::ViewController> weakScreen = screen.weak_from_this();
    table.addRowTapAction([weakScreen](kit::TableView& tapped, kit::IndexPath) {
        if (auto alive = weakScreen.lock())
            alive->performRowTransition(tapped.accessibilityIdentifier());
    });
}

void registerPageFooterCell(kit::TableView& table)
{
    table.registerCell(PageFooter::cellIdentifier, [](const std::string& identifier) {
        auto cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::standard, identifier);
        cell->setSelectionStyle(kit::TableViewCellSelectionStyle::none);
        cell->textLabel()->setTextAlignment(kit::TextAlignment::center);
        cell->textLabel()->setTextColor(kit::Color::gray());
        cell->textLabel()->setFont(kit::Font::systemFont(15));
        cell->textLabel()->setAccessibilityIdentifier("pageFooterLabel");
        return cell;
    });
}

kit::BarButtonItem* addMenuButton(kit::ViewController& screen)
{
    auto menu = kit::BarButtonItem::withTitle(kit::localized("TableScreenParts", "Menu"), kit::BarButtonItemStyle::plain);
    // Must come before the return: the local shared pointer ends there, and from then on the
    // navigation item keeps the object behind the returned pointer.
    screen.navigationItem().setLeftBarButtonItem(menu);
    return menu.get();
}
