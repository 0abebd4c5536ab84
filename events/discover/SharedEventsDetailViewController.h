#pragma once

// SharedEventsDetailViewController: the detail of one event opened from the events other users shared with the user
// ("fromSharedEventToDetail"), with its picture in `eventImage`, its rows in SharedEventsDetailTableViewCell cells and the
// join button. Everything it does is EventDetailScreen's.
//
//   auto detail = makeSharedEventsDetailScreen(store);   // app/assembly/Navigation
//   detail->event = tapped;

#include "events/discover/EventDetailScreen.h"

class SharedEventsDetailViewController : public EventDetailScreen {
public:
    explicit SharedEventsDetailViewController(store::RecordStore& recordStore = store::RecordStore::shared()) : EventDetailScreen(recordStore) {}

    kit::ImageView* eventImage = nullptr;

    // Shows the event's picture in `eventImage`; runs when the view loads.
    void fillEventDetails() { showPicture(); }

    kit::ImageView*& pictureElement() override { return eventImage; }
    const char* pictureElementName() const override { return "eventImage"; }
    std::shared_ptr<DetailRowCell> makeDetailCell(const std::string& reuseIdentifier) const override
    {
        return std::make_shared<SharedEventsDetailTableViewCell>(reuseIdentifier);
    }

protected:
    void fillPicture() override { fillEventDetails(); }
};
