/*
 * Adds sharing to the common event detail: it puts a "Share" button ahead of the base screen's bar
 * buttons, and a tap performs the segue for which prepare hands `event` to the share screen.
 */
#include "events/discover/UserEventsInfoDetailViewController.h"

#include "app/toolkit/HandOver.h"
#include "app/toolkit/ScreenAction.h"
#include "events/mine/UsersViewController.h"

#include "kit/BarButtonItem.h"
#include "kit/Segue.h"
#include "kit/Localization.h"

std::vector<kit::BarButtonItemPtr> UserEventsInfoDetailViewController::rightBarButtonItems()
{
    // "Share" first: it is the bar's right button, a new one each time the screen appears.
    std::vector<kit::BarButtonItemPtr> items{kit::BarButtonItem::withTitle(kit::localized("UserEventsInfoDetailViewController", "Share"),
        kit::BarButtonItemStyle::done, screenAction(*this, &UserEventsInfoDetailViewController::shareTapped))};
    for (auto& item : EventDetailScreen::rightBarButtonItems())
        items.push_back(std::move(item));
    return items;
}

void UserEventsInfoDetailViewController::shareTapped() { performSegue("fromDetailToShare", event); }

void UserEventsInfoDetailViewController::prepare(kit::Segue& segue, const std::any& sender)
{
    // The base goes first so that its own transitions still get their data. The share screen is
    // given the member `event`; the sender passed by shareTapped is not read here.
    EventDetailScreen::prepare(segue, sender);
    handOver(segue, "fromDetailToShare", &UsersViewController::event, event);
}
