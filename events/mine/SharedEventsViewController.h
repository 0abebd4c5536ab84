#pragma once

// SharedEventsViewController: the events that other users shared with the current user,
// one row per event that still exists, however often it was shared, private events too.
// Swiping a row offers "Delete", which deletes every share of that event addressed to the
// current user (the event itself and other recipients' shares stay) and loads the list
// again. Tapping a row opens it in detail ("fromSharedEventToDetail"). A menu screen: when
// its view has loaded, its menu button and a sideways drag work the side menu that
// encloses it (app/toolkit/MenuWiring); outside one they do nothing.
//
//   auto screen = makeSharedEventsScreen(store);   // app/assembly/Navigation: with its layout and transitions
//
// Loading, when the view loads and after every deleted share: the list empties, the
// user's share records come, then the events they name by one query, earliest first
// (backend/ShareOperations), a page at a time: near the end of the rows the next page is
// asked for, and the last row says "Loading more events…" until the last page has come,
// then gives the count (events/mine/PageFooter). A load replaces the one before it: answers still
// on their way for an earlier load are dropped. Photos arrive later, and their rows are
// drawn again as they do. Pulling the table down only redraws. "Delete" tapped again on
// an event whose shares are being deleted is ignored.
//
// In place of the rows (app/toolkit/ListLoad): "Loading…" until the first answer, a
// failed load's error with "Try again" (which loads again), or, with no rows, "No one has
// shared an event with you yet.".
//
// Every failed query or deletion writes the error's message to the diagnostic log; after
// a failed deletion the rows stay. The layout comes from app/layouts/SharedEventsLayout; answers that arrive after
// the screen is gone are dropped. Main thread only.

#include "Model/Event.h"
#include "app/toolkit/ListLoad.h"
#include "events/mine/PageFooter.h"

#include "kit/Localization.h"
#include "kit/BarButtonItem.h"
#include "kit/TableViewController.h"

#include "store/client/RecordStore.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class SharedEventsViewController : public kit::TableViewController {
public:
    static constexpr const char* cellIdentifier = "sharedEventCell";
    static constexpr const char* emptyText = kit::localizable("SharedEventsViewController", "No one has shared an event with you yet.");

    explicit SharedEventsViewController(store::RecordStore& recordStore = store::RecordStore::shared());

    // Set by the layout when the view loads; the navigation item owns it.
    kit::BarButtonItem* menuButton = nullptr;

    // The rows, in the order shown.
    const std::vector<EventPtr>& sharedEvents() const { return m_sharedEvents; }

    void loadEvents();
    ListLoad& listLoad() { return m_load; }
    // What stands in place of the rows (app/toolkit/ListLoad); nothing while there are rows.
    void showListStatus();
    // Redraws the rows from `sharedEvents` and ends the refresh animation; runs no query.
    void reloadData();

    // No rows while the list says its load failed.
    int numberOfRows(kit::TableView&, int) override
    {
        return m_load.hasFailed() ? 0 : m_footer.rowsWith(m_sharedEvents.size());
    }
    kit::TableViewCellPtr cellForRow(kit::TableView& table, kit::IndexPath indexPath) override;
    std::vector<kit::TableViewRowActionPtr> editActionsForRow(kit::TableView&, kit::IndexPath indexPath) override;
    std::optional<kit::IndexPath> willSelectRow(kit::TableView&, kit::IndexPath indexPath) override;
    void willDisplay(kit::TableView&, kit::TableViewCell&, kit::IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    // "fromSharedEventToDetail": the detail gets the selected row's event; nothing without
    // a selected row.
    void prepare(kit::Segue& segue, const std::any& sender) override;

private:
    void loadMore();
    void addEvents(std::vector<EventPtr>& added);
    void deleteShares(int row);

    store::RecordStore& m_recordStore;
    std::vector<EventPtr> m_sharedEvents;
    // The pages of the current load; a new load drops the last, and its answers with it.
    PageFooter m_footer;
    std::set<std::string> m_deletionsInFlight;
    ListLoad m_load;
};
