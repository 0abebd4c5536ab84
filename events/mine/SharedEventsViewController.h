#pragma once

// SharedEventsViewController: the events that other users shared with the current user,
// one row per share record whose event still exists, private events too. Swiping a row
// offers "Delete", which deletes every share of that event addressed to the current user
// (the event itself and other recipients' shares stay) and loads the list again. Tapping
// a row opens it in detail ("fromSharedEventToDetail"). A menu screen: when its view has
// loaded, its menu button and a sideways drag work the side menu that encloses it
// (app/toolkit/MenuWiring); outside one they do nothing.
//
//   auto screen = makeSharedEventsScreen(store);   // app/assembly/Navigation: with its layout and transitions
//
// Loading, when the view loads and after every deleted share: the list empties, the
// user's share records come by one query, and for each of them one event query, all in
// flight at once; each event is added and the table redrawn as its answer arrives, so
// rows come in arrival order. A load replaces the one before it: answers still on their
// way for an earlier load are dropped, so a reload never shows an event twice. Photos
// arrive later and show the next time their row is drawn. Pulling the table down only
// redraws.
//
// Every failed query or deletion writes the error's message to the diagnostic log, and
// the rows stay. The layout comes from app/layouts/SharedEventsLayout; answers that arrive after
// the screen is gone are dropped. Main thread only.

#include "Model/Event.h"

#include "kit/BarButtonItem.h"
#include "kit/TableViewController.h"

#include "store/client/RecordStore.h"

#include <cstdint>
#include <memory>
#include <vector>

class SharedEventsViewController : public kit::TableViewController {
public:
    static constexpr const char* cellIdentifier = "sharedEventCell";

    explicit SharedEventsViewController(store::RecordStore& recordStore = store::RecordStore::shared());

    // Set by the layout when the view loads; the navigation item owns it.
    kit::BarButtonItem* menuButton = nullptr;

    // The rows, in the order shown.
    const std::vector<EventPtr>& sharedEvents() const { return m_sharedEvents; }

    void loadEvents();
    // Redraws the rows from `sharedEvents` and ends the refresh animation; runs no query.
    void reloadData();

    int numberOfRows(kit::TableView&, int) override { return int(m_sharedEvents.size()); }
    kit::TableViewCellPtr cellForRow(kit::TableView& table, kit::IndexPath indexPath) override;
    std::vector<kit::TableViewRowActionPtr> editActionsForRow(kit::TableView&, kit::IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    // "fromSharedEventToDetail": the detail gets the selected row's event; nothing without
    // a selected row.
    void prepare(kit::Segue& segue, const std::any& sender) override;

private:
    std::weak_ptr<SharedEventsViewController> weakSelf();
    std::string currentUserId() const;
    void loadSharedEvent(const std::string& eventId, std::uint64_t load);
    void deleteShares(int row);

    store::RecordStore& m_recordStore;
    std::vector<EventPtr> m_sharedEvents;
    // Counts the loads; an answer belongs to the load whose number it carries.
    std::uint64_t m_currentLoad = 0;
};
