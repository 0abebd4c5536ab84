#pragma once

// UserEventsInfoViewController: my events. One table of two sections: "JOINED", the
// events the current user joined, and "CREATED", the events they created. Swiping a
// joined row offers "Not Join" (deletes this user's join records for the event); swiping
// a created row offers "Delete" (deletes the event, and its rows leave both sections).
// Tapping a row opens it in detail ("fromUserEventsToDetail"). A menu screen: when its view
// has loaded, its menu button and a sideways drag work the side menu that encloses it
// (app/toolkit/MenuWiring); outside one they do nothing.
//
//   auto screen = makeUserEventsInfoScreen(store);   // app/assembly/Navigation: with its layout and transitions
//
// Loading, once, when the view loads: the created events by one query, earliest first;
// the join records of the user by another, and for each of them one event query, all in
// flight at once; every event is added and the table redrawn as its answer arrives, so
// "JOINED" lists events in arrival order. A join record whose event is gone adds no row.
// Photos arrive later and show the next time their row is drawn. Pulling the table down
// only redraws.
//
// Diagnostic log: every failed query or deletion writes the error's message, and the rows
// stay; a left event writes "Ya no sigues el evento", a deleted one "Evento borrado
// correctamente". Nothing is ever shown in an alert.
//
// The layout comes from app/layouts/UserEventsInfoLayout; answers that arrive after the screen
// is gone are dropped. Main thread only.

#include "Model/Event.h"

#include "kit/BarButtonItem.h"
#include "kit/TableViewController.h"

#include "store/client/RecordStore.h"

#include <memory>
#include <vector>

class UserEventsInfoViewController : public kit::TableViewController {
public:
    static constexpr const char* cellIdentifier = "eventUser";
    static constexpr int joinedSection = 0;
    static constexpr int createdSection = 1;

    explicit UserEventsInfoViewController(store::RecordStore& recordStore = store::RecordStore::shared());

    // Set by the layout when the view loads; the navigation item owns it.
    kit::BarButtonItem* menuButton = nullptr;

    // Rows of "JOINED" and of "CREATED", in the order they are shown.
    const std::vector<EventPtr>& eventsJoin() const { return m_eventsJoin; }
    const std::vector<EventPtr>& eventsUser() const { return m_eventsUser; }

    void loadEventsUser();
    void loadEventsJoin();
    // Redraws the rows from the two lists and ends the refresh animation; runs no query.
    void reloadData();

    int numberOfSections(kit::TableView&) override { return 2; }
    int numberOfRows(kit::TableView&, int section) override;
    std::optional<std::string> titleForHeader(kit::TableView&, int section) override;
    kit::TableViewCellPtr cellForRow(kit::TableView& table, kit::IndexPath indexPath) override;
    std::vector<kit::TableViewRowActionPtr> editActionsForRow(kit::TableView&, kit::IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    // "fromUserEventsToDetail": the detail gets the selected row's event, from "JOINED"
    // for a row of the first section and from "CREATED" otherwise; nothing without a
    // selected row.
    void prepare(kit::Segue& segue, const std::any& sender) override;

private:
    std::weak_ptr<UserEventsInfoViewController> weakSelf();
    std::string currentUserId() const;
    void addEvents(const std::vector<store::RecordPtr>& records, std::vector<EventPtr>& list);
    void loadJoinedEvent(const std::string& eventId);
    void notJoin(int row);
    void deleteEvent(int row);
    void eventDeleted(const EventPtr& event);

    store::RecordStore& m_recordStore;
    std::vector<EventPtr> m_eventsJoin;
    std::vector<EventPtr> m_eventsUser;
};
