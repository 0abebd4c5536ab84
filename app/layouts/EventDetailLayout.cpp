#include "app/layouts/EventDetailLayout.h"

#include "app/layouts/LayoutParts.h"
#include "app/toolkit/ScreenAction.h"
#include "backend/RecordConversion.h"
#include "events/discover/EventDetailScreen.h"

#include "kit/Button.h"
#include "kit/Color.h"
#include "kit/Font.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/Layer.h"
#include "kit/NavigationController.h"
#include "kit/TableView.h"

namespace {

constexpr double top = 20 + kit::NavigationController::barHeight;
// The event's picture is decoded for this size (backend/RecordConversion).
constexpr double pictureHeight = eventPictureSize.height;
constexpr double rowHeight = 44;
constexpr double captionWidth = 110;

void addPicture(kit::View& root, EventDetailScreen& screen)
{
    auto picture = std::make_shared<kit::ImageView>(kit::Rect(0, top, eventPictureSize.width, pictureHeight));
    picture->setContentMode(kit::ContentMode::scaleAspectFill);
    picture->layer().setMasksToBounds(true);
    picture->setBackgroundColor(kit::Color::rgb(0.92, 0.92, 0.92));
    picture->setAccessibilityIdentifier(screen.pictureElementName());
    screen.pictureElement() = picture.get();
    root.addSubview(picture);
}

void addTable(kit::View& root, EventDetailScreen& screen)
{
    auto table = std::make_shared<kit::TableView>(
        kit::Rect(0, top + pictureHeight, kit::screenSize.width, EventDetailScreen::rowCount * rowHeight));
    table->setAccessibilityIdentifier("tableView");
    table->setRowHeight(rowHeight);
    std::weak_ptr<kit::ViewController> weakScreen = screen.weak_from_this();
    table->registerCell("detailCell", [weakScreen](const std::string& identifier) -> kit::TableViewCellPtr {
        auto alive = std::static_pointer_cast<EventDetailScreen>(weakScreen.lock());
        if (!alive)
            return nullptr;
        auto cell = alive->makeDetailCell(identifier);
        buildDetailCellLayout(*cell);
        return cell;
    });
    table->setDataSource(&screen);
    screen.tableView = table.get();
    root.addSubview(table);
}

void addJoinButton(kit::View& root, EventDetailScreen& screen)
{
    auto join = makeActionButton(kit::Rect(20, kit::screenSize.height - 74, kit::screenSize.width - 40, 50), "",
                                 "joinButton", screenAction(screen, &EventDetailScreen::joinButtonPressed));
    join->setTitle(std::nullopt, kit::ControlState::normal);
    join->setTitleColor(kit::Color::white(), kit::ControlState::normal);
    join->setFont(kit::Font::boldSystemFont(17));
    join->setBackgroundColor(kit::Color::lightGray());
    join->layer().setCornerRadius(8);
    join->layer().setMasksToBounds(true);
    screen.joinButton = join.get();
    root.addSubview(join);
}

}

void buildDetailCellLayout(DetailRowCell& cell)
{
    kit::View& content = cell.contentView();
    auto key = std::make_shared<kit::Label>(kit::Rect(15, 0, captionWidth, rowHeight));
    key->setFont(kit::Font::boldSystemFont(15));
    key->setAccessibilityIdentifier("keyLabel");
    auto value = std::make_shared<kit::Label>(
        kit::Rect(15 + captionWidth, 0, kit::screenSize.width - captionWidth - 30, rowHeight));
    value->setFont(kit::Font::systemFont(15));
    value->setAccessibilityIdentifier("valueLabel");
    cell.keyLabel = key.get();
    cell.valueLabel = value.get();
    content.addSubview(key);
    content.addSubview(value);
}

std::shared_ptr<kit::View> buildEventDetailLayout(EventDetailScreen& screen)
{
    auto root = makeScreenRoot();
    addPicture(*root, screen);
    addTable(*root, screen);
    addJoinButton(*root, screen);
    return root;
}
