/*
 * Builds the result list: the table with its two registered kinds of cell, and the views inside
 * one result cell. The table calls the registered function with an identifier and gets back a cell
 * whose elements are already in place, so that other code can fill them through the cell's
 * pointers. A tap reaches the screen as the table's accessibility identifier, which picks the
 * transition.
 */
#include "app/layouts/ResultLayout.h"

#include "app/layouts/TableScreenParts.h"

#include "events/discover/ResultTableViewCell.h"
#include "events/discover/ResultTableViewController.h"

#include "kit/Color.h"
#include "kit/Font.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/Layer.h"
#include "kit/NavigationController.h"
#include "kit/TableView.h"
#include "kit/Localization.h"

namespace {

// The picture's vertical offset follows from this height, but the labels' offsets are fixed
// numbers, so changing it leaves the labels where they are.
constexpr double rowHeight = 80;
constexpr double pictureSide = 64;
// 8 + 64 + 10 = 82, which leaves 375 - 82 - 8 = 285 points for the text.
constexpr double textLeft = 8 + pictureSide + 10;
constexpr double textWidth = kit::screenSize.width - textLeft - 8;

std::shared_ptr<kit::Label> makeLabel(kit::Rect frame, kit::Font font, std::string identifier)
{
    auto label = std::make_shared<kit::Label>(frame);
    label->setFont(font);
    label->setAccessibilityIdentifier(std::move(identifier));
    return label;
}

}

void buildResultCellLayout(ResultTableViewCell& cell)
{
    kit::View& content = cell.contentView();
    auto picture = std::make_shared<kit::ImageView>(kit::Rect(8, (rowHeight - pictureSide) / 2, pictureSide, pictureSide));
    picture->setContentMode(kit::ContentMode::scaleAspectFill);
    // Aspect fill may overflow the square; without the clipping a wide picture would run in under
    // the labels.
    picture->layer().setMasksToBounds(true);
    picture->setBackgroundColor(kit::Color::rgb(0.92, 0.92, 0.92));
    picture->setAccessibilityIdentifier("eventImageView");
    auto title = makeLabel(kit::Rect(textLeft, 8, textWidth, 24), kit::Font::boldSystemFont(17), "titleLabel");
    auto date = makeLabel(kit::Rect(textLeft, 34, textWidth, 18), kit::Font::systemFont(13), "dateLabel");
    date->setTextColor(kit::Color::gray());
    auto location = makeLabel(kit::Rect(textLeft, 54, textWidth, 18), kit::Font::systemFont(13), "locationLabel");
    cell.eventImageView = picture.get();
    cell.titleLabel = title.get();
    cell.dateLabel = date.get();
    cell.locationLabel = location.get();
    // The cell's pointers set above own nothing; the content view keeps the elements alive.
    // Converting them to the base type lets one loop add both the picture and the labels.
    for (const std::shared_ptr<kit::View>& view : {std::shared_ptr<kit::View>(picture), std::shared_ptr<kit::View>(title),
                                                   std::shared_ptr<kit::View>(date), std::shared_ptr<kit::View>(location)})
        content.addSubview(view);
}

std::shared_ptr<kit::TableView> buildResultLayout(ResultTableViewController& screen)
{
    // Under the status bar and the navigation bar, which do not scroll.
    constexpr double top = 20 + kit::NavigationController::barHeight;
    auto table = std::make_shared<kit::TableView>(
        kit::Rect(0, top, kit::screenSize.width, kit::screenSize.height - top), kit::TableViewStyle::plain);
    table->setAccessibilityIdentifier("resultTable");
    screen.navigationItem().setTitle(kit::localized("ResultTableViewController", "Results"));
    table->setRowHeight(rowHeight);
    table->registerCell("resultCell", [](const std::string& identifier) {
        auto cell = std::make_shared<ResultTableViewCell>(identifier);
        buildResultCellLayout(*cell);
        return cell;
    });
    registerPageFooterCell(*table);
    // Held weakly, so that the table's action does not keep the screen alive; a tap after the
    // screen is gone does nothing.
    std::weak_ptr<kit::ViewController> weakScreen = screen.weak_from_this();
    table->addRowTapAction([weakScreen](kit::TableView& tapped, kit::IndexPath) {
        if (auto alive = weakScreen.lock())
            alive->performRowTransition(tapped.accessibilityIdentifier());
    });
    return table;
}
