#pragma once

// UserEventsInfoViewController: my events. One table of two sections: "JOINED", the
// events the current user joined, and "CREATED", the events they created. Swiping a
// joined row offers "Not Join" (deletes this user's join records for the event); swiping
// a created row offers "Delete" (deletes the event, and its rows leave both sections).
// Tapping a row opens it in detail ("fromUserEventsToDetail"). "Delete" asks first: "Delete
// this event?" / "\"<title>\" will be deleted for everyone who joined it.", with "Cancel"
// and "Delete". A created row also offers "Edit", which opens the new-event form on the
// event ("fromUserEventsToEditEvent", events/create/EventEdit.h). Each time it shows again
// (back from a detail or a form) its rows are drawn again, so an event edited meanwhile
// shows its new values; nothing is asked of the store then, and the order is the store's at
// the next load. A menu screen: when its view
// has loaded, its menu button and a sideways drag work the side menu that encloses it
// (app/toolkit/MenuWiring); outside one they do nothing.
//
//   auto screen = makeUserEventsInfoScreen(store);   // app/assembly/Navigation: with its layout and transitions
//
// Loading, once, when the view loads: the created events, earliest first; the join
// records of the user, then the events they name by one query, earliest first too, each
// once (backend/JoinOperations). A join record whose event is gone adds no row. Each
// section reads a page at a time: near the end of its rows the next page is asked for,
// and its last row says "Loading more events…" until the last page has come, then gives
// the section's count (events/mine/PageFooter). Photos arrive later, and their rows are drawn
// again as they do. Pulling the table down only redraws.
//
// In place of the rows (app/toolkit/ListLoad): "Loading…" until the first answer, the
// failure of any of the loads with "Try again" (which loads both lists afresh; the
// headers go too), or, when both lists are empty, "You have not joined or created any
// events yet.".
//
// A row's action runs once at a time: "Not Join" or "Delete" tapped again on the same
// event before the store answered is ignored.
//
// Diagnostic log: every failed query or deletion writes the error's message, and the rows
// stay; a left event writes "Ya no sigues el evento", a deleted one "Evento borrado
// correctamente". Nothing is ever shown in an alert.
//
// The layout comes from app/layouts/UserEventsInfoLayout; answers that arrive after the screen
// is gone are dropped. Main thread only.

#include "Model/Event.h"
#include "app/toolkit/ListLoad.h"
#include "events/mine/PageFooter.h"

#include "kit/Localization.h"
#include "kit/BarButtonItem.h"
#include "kit/TableViewController.h"

#include "store/client/RecordStore.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class UserEventsInfoViewController : public kit::TableViewController {
public:
    static constexpr const char* cellIdentifier = "eventUser";
    static constexpr int joinedSection = 0;
    static constexpr int createdSection = 1;
    static constexpr const char* emptyText = kit::localizable("UserEventsInfoViewController", "You have not joined or created any events yet.");
    static constexpr const char* deleteConfirmationTitle = kit::localizable("UserEventsInfoViewController", "Delete this event?");
    static constexpr const char* deleteConfirmationMessage =
        kit::localizable("UserEventsInfoViewController", "will be deleted for everyone who joined it.");

    explicit UserEventsInfoViewController(store::RecordStore& recordStore = store::RecordStore::shared());

    // Set by the layout when the view loads; the navigation item owns it.
    kit::BarButtonItem* menuButton = nullptr;

    // Rows of "JOINED" and of "CREATED", in the order they are shown.
    const std::vector<EventPtr>& eventsJoin() const { return m_joined.events; }
    const std::vector<EventPtr>& eventsUser() const { return m_created.events; }

    // Both lists from their first pages: a round of the list's load (also its "Try again").
    void loadEvents();
    void loadEventsUser();
    void loadEventsJoin();
    ListLoad& listLoad() { return m_load; }
    // What stands in place of the rows (app/toolkit/ListLoad); nothing while there are rows.
    void showListStatus();
    // Redraws the rows from the two lists and ends the refresh animation; runs no query.
    void reloadData();

    // Two sections, or none while the list says its load failed.
    int numberOfSections(kit::TableView&) override;
    int numberOfRows(kit::TableView&, int section) override;
    std::optional<std::string> titleForHeader(kit::TableView&, int section) override;
    kit::TableViewCellPtr cellForRow(kit::TableView& table, kit::IndexPath indexPath) override;
    std::vector<kit::TableViewRowActionPtr> editActionsForRow(kit::TableView&, kit::IndexPath indexPath) override;
    std::optional<kit::IndexPath> willSelectRow(kit::TableView&, kit::IndexPath indexPath) override;
    void willDisplay(kit::TableView&, kit::TableViewCell&, kit::IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(kit::Animated animated) override;
    // "fromUserEventsToDetail": the detail gets the selected row's event, from "JOINED"
    // for a row of the first section and from "CREATED" otherwise; nothing without a
    // selected row.
    void prepare(kit::Segue& segue, const std::any& sender) override;

private:
    // One section: its rows and the pages they come from.
    struct Section {
        std::vector<EventPtr> events;
        PageFooter footer;
    };

    Section* section(int index);
    void loadMore(int sectionIndex);
    void addEvents(int sectionIndex, std::vector<EventPtr>& added);
    // The rows that show `event` now.
    std::vector<kit::IndexPath> rowsOf(const EventPtr& event);
    void notJoin(int row);
    void confirmDelete(int row);
    void deleteEvent(int row);
    void editEvent(int row);
    void eventDeleted(const EventPtr& event);
    // Whether `action` on `event` may start: none of it is on its way (it is then).
    bool startsAction(const char* action, const EventPtr& event);
    void endAction(const char* action, const EventPtr& event);

    store::RecordStore& m_recordStore;
    Section m_joined;
    Section m_created;
    std::set<std::string> m_actionsInFlight;
    ListLoad m_load;
    bool m_appeared = false;
};
