/*
 * Builds the list of shared events from the common table parts; its own share is the cell, which
 * takes over the pointers to the row's views.
 */
#include "app/layouts/SharedEventsLayout.h"

#include "app/layouts/EventRowLayout.h"
#include "app/layouts/TableScreenParts.h"
#include "events/mine/SharedEventsViewCell.h"
#include "events/mine/SharedEventsViewController.h"
#include "kit/Localization.h"

std::shared_ptr<kit::TableView> buildSharedEventsLayout(SharedEventsViewController& screen)
{
    // This identifier is also the key for the transition of a row tap, so it has to match the one
    // tied in the screen's transition table.
    auto table = makeListTable(sharedEventsTableIdentifier, eventRowHeight);
    table->registerCell(SharedEventsViewController::cellIdentifier, [](const std::string& identifier) {
        auto cell = std::make_shared<SharedEventsViewCell>(identifier);
        EventRowViews views = addEventRowViews(*cell);
        cell->eventImage = views.image;
        cell->titleLabel = views.title;
        cell->dateLabel = views.date;
        cell->locationLabel = views.location;
        return cell;
    });
    registerPageFooterCell(*table);
    tieRowsToTransition(*table, screen);
    screen.navigationItem().setTitle(kit::localized("SharedEventsViewController", "Shared with me"));
    screen.menuButton = addMenuButton(screen);
    return table;
}
