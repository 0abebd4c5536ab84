/*
 * Builds the table cell for one user and the view tree of the screen that lists users. The table
 * gets the cell maker as a factory, so cells are made when the table needs them, while the title
 * and the table are made once per layout. The cell and the screen keep plain pointers to their
 * elements, which hold nothing alive: they are good only while the view tree is.
 */
#include "app/layouts/UsersLayout.h"

#include "app/layouts/EventRowLayout.h"
#include "app/layouts/LayoutParts.h"
#include "app/layouts/TableScreenParts.h"
#include "events/mine/UsersViewCell.h"
#include "events/mine/UsersViewController.h"

#include "kit/Color.h"
#include "kit/Font.h"
#include "kit/Label.h"
#include "kit/TextAlignment.h"
#include "kit/Localization.h"

namespace {

constexpr double rowHeight = userRowHeight;
constexpr double photoSize = 50;
constexpr double titleHeight = 44;

std::shared_ptr<kit::Label> makeCellLabel(double y, kit::Font font, std::string identifier)
{
    // Text starts right of the photo: 10 + 50 + 12 = 72. On a screen 375 points wide that leaves
    // 375 - 72 - 10 = 293 for the label.
    constexpr double x = 10 + photoSize + 12;
    auto label = std::make_shared<kit::Label>(kit::Rect(x, y, kit::screenSize.width - x - 10, 22));
    label->setFont(std::move(font));
    label->setAccessibilityIdentifier(std::move(identifier));
    return label;
}

}

kit::TableViewCellPtr makeUserCell(const std::string& identifier)
{
    auto cell = std::make_shared<UsersViewCell>(identifier);
    // Centred in the row: (70 - 50) / 2 = 10 points above and below the photo.
    auto photo = std::make_shared<kit::ImageView>(kit::Rect(10, (rowHeight - photoSize) / 2, photoSize, photoSize));
    photo->setContentMode(kit::ContentMode::scaleAspectFill);
    photo->setBackgroundColor(kit::Color::rgb(0.9, 0.9, 0.9));
    photo->setAccessibilityIdentifier("imageUser");
    // With labels 22 points high, the name covers 12 to 34 and the surname 36 to 58, leaving 12
    // points free at both ends of the 70-point row.
    auto name = makeCellLabel(12, kit::Font::boldSystemFont(17), "nameLabel");
    auto surname = makeCellLabel(36, kit::Font::systemFont(15), "surnameLabel");
    cell->imageUser = photo.get();
    cell->nameLabel = name.get();
    cell->surnameLabel = surname.get();
    cell->contentView().addSubview(photo);
    cell->contentView().addSubview(name);
    cell->contentView().addSubview(surname);
    return cell;
}

std::shared_ptr<kit::View> buildUsersLayout(UsersViewController& screen)
{
    auto root = makeScreenRoot();
    kit::Rect below = frameBelowNavigationBar();

    auto title = std::make_shared<kit::Label>(kit::Rect(15, below.y(), kit::screenSize.width - 30, titleHeight));
    title->setFont(kit::Font::boldSystemFont(20));
    title->setTextAlignment(kit::TextAlignment::center);
    title->setAccessibilityIdentifier("titleEventLabel");
    screen.titleEventLabel = title.get();
    root->addSubview(title);

    // The title's height is added to the top and taken off the height, so the table's bottom edge
    // stays where the area below the bar ends.
    auto table = makeListTable(usersTableIdentifier, rowHeight,
                               kit::Rect(0, below.y() + titleHeight, below.width(), below.height() - titleHeight));
    table->registerCell(UsersViewController::cellIdentifier, makeUserCell);
    table->setDataSource(&screen);
    table->setDelegate(&screen);
    screen.tableView = table.get();
    root->addSubview(table);

    screen.navigationItem().setTitle(kit::localized("UsersViewController", "Share"));
    return root;
}
