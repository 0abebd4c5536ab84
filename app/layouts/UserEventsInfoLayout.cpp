/*
 * Puts together the table of the user's own events, with the common row layout inside a cell class
 * of its own.
 */
#include "app/layouts/UserEventsInfoLayout.h"

#include "app/layouts/EventRowLayout.h"
#include "app/layouts/TableScreenParts.h"
#include "events/mine/EventUserViewCell.h"
#include "events/mine/UserEventsInfoViewController.h"
#include "kit/Localization.h"

std::shared_ptr<kit::TableView> buildUserEventsInfoLayout(UserEventsInfoViewController& screen)
{
    auto table = makeListTable(userEventsTableIdentifier, eventRowHeight);
    table->registerCell(UserEventsInfoViewController::cellIdentifier, [](const std::string& identifier) {
        auto cell = std::make_shared<EventUserViewCell>(identifier);
        // addEventRowViews creates the views; the cell's members only have to be pointed at the
        // matching ones.
        EventRowViews views = addEventRowViews(*cell);
        cell->eventUserImageView = views.image;
        cell->titleEventUserLabel = views.title;
        cell->dateEventUserLabel = views.date;
        cell->locationEventUserLabel = views.location;
        return cell;
    });
    registerPageFooterCell(*table);
    // Row taps find their transition by the identifier given to makeListTable above, so changing
    // it there alone unties them.
    tieRowsToTransition(*table, screen);
    screen.navigationItem().setTitle(kit::localized("UserEventsInfoViewController", "My events"));
    screen.menuButton = addMenuButton(screen);
    return table;
}
