#pragma once

// EventDetailViewController: the detail of one event opened from the search result list
// ("fromResultToEventDetail"), with its picture in `imageView`, its rows in EventDetailViewCell cells and the
// join button. Everything it does is EventDetailScreen's.
//
//   auto detail = makeEventDetailScreen(store);   // app/assembly/Navigation
//   detail->event = tapped;

#include "events/discover/EventDetailScreen.h"

class EventDetailViewController : public EventDetailScreen {
public:
    explicit EventDetailViewController(store::RecordStore& recordStore = store::RecordStore::shared()) : EventDetailScreen(recordStore) {}

    kit::ImageView* imageView = nullptr;

    // Shows the event's picture in `imageView`; runs when the view loads.
    void fillEventImage() { showPicture(); }

    kit::ImageView*& pictureElement() override { return imageView; }
    const char* pictureElementName() const override { return "imageView"; }
    std::shared_ptr<DetailRowCell> makeDetailCell(const std::string& reuseIdentifier) const override
    {
        return std::make_shared<EventDetailViewCell>(reuseIdentifier);
    }

protected:
    void fillPicture() override { fillEventImage(); }
};
