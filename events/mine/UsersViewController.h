#pragma once

// UsersViewController: shares one event with other users. It shows the event's title and
// lists every other account by name (name, surname and round photo); a tap on a user
// shares the event with them (backend/ShareOperations: a private event's rights first let
// them read it, then the share record is written), with the busy indicator turning until
// it is done, and confirms it in an alert "Event Shared" / "The event <title> has been
// shared with <name> <surname>". The screen stays, so several users can be chosen in turn;
// the same user twice gets two share records. A tap while a share is on its way is
// ignored.
//
//   auto share = makeUsersScreen(store);   // app/assembly/Navigation
//   share->event = event;                  // before the view loads
//
// The accounts are read once, when the view loads, sorted by name, page by page until
// the store has no more, and drawn once they are all in; the current user's own account
// is the only one left out. Photos arrive later, kept small (userFromAccount), and show
// the next time their row is drawn. Pulling the list down only redraws.
//
// A failed load writes the error's message to the diagnostic log and shows nothing. A
// share that fails stops the indicator and says why in an alert "Event not shared", and
// leaves nothing of it in the store. The layout comes from app/layouts/UsersLayout. Main thread
// only.

#include "Model/Event.h"
#include "Model/User.h"
#include "app/toolkit/ToolkitViewController.h"

#include "kit/Label.h"
#include "kit/TableView.h"

#include "store/client/RecordStore.h"

#include <memory>
#include <vector>

class UsersViewController : public ToolkitViewController, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    static constexpr const char* cellIdentifier = "userCell";
    static constexpr double photoCornerRadius = 25;

    explicit UsersViewController(store::RecordStore& recordStore = store::RecordStore::shared());

    // The event to share; set before the view loads.
    EventPtr event;

    // Set by the layout when the view loads; the view tree owns them.
    kit::Label* titleEventLabel = nullptr;
    kit::TableView* tableView = nullptr;

    // The accounts listed, in the order received.
    const std::vector<UserPtr>& users() const { return m_users; }

    void loadUsers();
    // Redraws the rows from `users` and ends the refresh animation; runs no query.
    void reloadData();

    int numberOfRows(kit::TableView&, int) override { return int(m_users.size()); }
    kit::TableViewCellPtr cellForRow(kit::TableView& table, kit::IndexPath indexPath) override;
    void didSelectRow(kit::TableView&, kit::IndexPath indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void shareWith(const UserPtr& user);

    store::RecordStore& m_recordStore;
    std::vector<UserPtr> m_users;
    bool m_sharing = false;
};
