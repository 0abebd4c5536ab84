#include "events/discover/UserEventsInfoDetailViewController.h"

#include "app/ScreenAction.h"

#include "kit/BarButtonItem.h"

void UserEventsInfoDetailViewController::viewDidAppear(kit::Animated animated)
{
    EventDetailScreen::viewDidAppear(animated);
    navigationItem().setRightBarButtonItem(kit::BarButtonItem::withTitle(
        "Share", kit::BarButtonItemStyle::done, screenAction(*this, &UserEventsInfoDetailViewController::shareTapped)));
}

void UserEventsInfoDetailViewController::shareTapped() { performSegue("fromDetailToShare", event); }
