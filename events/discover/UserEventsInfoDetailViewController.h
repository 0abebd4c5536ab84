#pragma once

// UserEventsInfoDetailViewController: the detail of one of the user's own events, created
// or joined ("fromUserEventsToDetail"), with its picture in `imageView`, its rows in
// UserEventsInfoDetailViewCell cells and the join button, as EventDetailScreen describes.
// Each time it has appeared, its bar gets a new "Share" button that opens the share screen
// with the shown event ("fromDetailToShare"), and on an own event "Edit" beside it.
//
//   auto detail = makeUserEventsInfoDetailScreen(store);   // app/assembly/Navigation
//   detail->event = tapped;

#include "events/discover/EventDetailScreen.h"

class UserEventsInfoDetailViewController : public EventDetailScreen {
public:
    explicit UserEventsInfoDetailViewController(store::RecordStore& recordStore = store::RecordStore::shared())
        : EventDetailScreen(recordStore)
    {
    }

    kit::ImageView* imageView = nullptr;

    // Shows the event's picture in `imageView`; runs when the view loads.
    void fillEventDetails() { showPicture(); }
    void shareTapped();

    kit::ImageView*& pictureElement() override { return imageView; }
    const char* pictureElementName() const override { return "imageView"; }
    std::shared_ptr<DetailRowCell> makeDetailCell(const std::string& reuseIdentifier) const override
    {
        return std::make_shared<UserEventsInfoDetailViewCell>(reuseIdentifier);
    }

protected:
    void fillPicture() override { fillEventDetails(); }
    std::vector<kit::BarButtonItemPtr> rightBarButtonItems() override;
    // "fromDetailToShare": the share screen gets the shown event, the same shared value.
    void prepare(kit::Segue& segue, const std::any& sender) override;
};
