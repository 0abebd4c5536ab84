#include "events/discover/UserEventsInfoDetailViewController.h"

#include "app/toolkit/HandOver.h"
#include "app/toolkit/ScreenAction.h"
#include "events/mine/UsersViewController.h"

#include "kit/BarButtonItem.h"
#include "kit/Segue.h"

void UserEventsInfoDetailViewController::viewDidAppear(kit::Animated animated)
{
    EventDetailScreen::viewDidAppear(animated);
    navigationItem().setRightBarButtonItem(kit::BarButtonItem::withTitle(
        "Share", kit::BarButtonItemStyle::done, screenAction(*this, &UserEventsInfoDetailViewController::shareTapped)));
}

void UserEventsInfoDetailViewController::shareTapped() { performSegue("fromDetailToShare", event); }

void UserEventsInfoDetailViewController::prepare(kit::Segue& segue, const std::any& sender)
{
    EventDetailScreen::prepare(segue, sender);
    handOver(segue, "fromDetailToShare", &UsersViewController::event, event);
}
