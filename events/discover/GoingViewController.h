#pragma once

// GoingViewController: who is going to an event, for its owner (opened from the owner's
// detail screen, "fromDetailToGoing"). One row per person, with their round photo, name
// and surname (the share screen's UsersViewCell): first "GOING", in the order they
// joined, then, while people wait, "WAITLIST" in the order of the waitlist
// (backend/JoinOperations, findAttendees). The screen's title says how many go, as the
// detail does ("20 of 20 going, 4 waiting").
//
//   auto going = makeGoingScreen(store);   // app/assembly/Navigation
//   going->event = event;                   // before the view loads
//
// The list is read each time the screen is about to appear; photos arrive later and show
// the next time their row is drawn. A failed load writes its message to the diagnostic
// log and leaves the rows as they were. The layout comes from app/layouts/GoingLayout.

#include "Model/Event.h"
#include "Model/User.h"
#include "app/toolkit/ToolkitViewController.h"
#include "backend/JoinOperations.h"

#include "kit/TableView.h"

#include "store/client/RecordStore.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class GoingViewController : public ToolkitViewController, public kit::TableViewDataSource {
public:
    static constexpr const char* cellIdentifier = "userCell";
    static constexpr int goingSection = 0;
    static constexpr int waitlistSection = 1;

    explicit GoingViewController(store::RecordStore& recordStore = store::RecordStore::shared());

    // The event whose people are listed; set before the view loads.
    EventPtr event;

    // Set by the layout when the view loads; the view tree owns it.
    kit::TableView* tableView = nullptr;

    const Attendees& attendees() const { return m_attendees; }

    void loadAttendees();

    int numberOfSections(kit::TableView&) override { return m_attendees.waiting.empty() ? 1 : 2; }
    int numberOfRows(kit::TableView&, int section) override;
    std::optional<std::string> titleForHeader(kit::TableView&, int section) override;
    kit::TableViewCellPtr cellForRow(kit::TableView& table, kit::IndexPath indexPath) override;

protected:
    void viewWillAppear(kit::Animated animated) override;

private:
    const std::vector<UserPtr>* section(int index) const;

    store::RecordStore& m_recordStore;
    Attendees m_attendees;
};
