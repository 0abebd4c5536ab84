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
// is the only one left out. Photos arrive later, kept small (userFromAccount), and their
// rows are drawn again as they do. Pulling the list down only redraws.
//
// In place of the rows (app/toolkit/ListLoad): "Loading…" until the accounts are in, a
// failed load's error with "Try again" (which loads again), or, with no one else, "There
// is no one else to share with yet.". The share's busy indicator has a "Cancel" that
// ends the wait and drops the answer. A share that fails stops the indicator and says why in an alert "Event not shared", and
// leaves nothing of it in the store. The layout comes from app/layouts/UsersLayout. Main thread
// only.

#include "Model/Event.h"
#include "Model/User.h"
#include "app/toolkit/ListLoad.h"
#include "app/toolkit/ToolkitViewController.h"

#include "kit/Localization.h"
#include "kit/Label.h"
#include "kit/TableView.h"

#include "store/client/RecordStore.h"

#include <memory>
#include <vector>

class UsersViewController : public ToolkitViewController, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    static constexpr const char* cellIdentifier = "userCell";
    static constexpr double photoCornerRadius = 25;
    static constexpr const char* emptyText = kit::localizable("UsersViewController", "There is no one else to share with yet.");

    explicit UsersViewController(store::RecordStore& recordStore = store::RecordStore::shared());

    // The event to share; set before the view loads.
    EventPtr event;

    // Set by the layout when the view loads; the view tree owns them.
    kit::Label* titleEventLabel = nullptr;
    kit::TableView* tableView = nullptr;

    // The accounts listed, in the order received.
    const std::vector<UserPtr>& users() const { return m_users; }

    void loadUsers();
    ListLoad& listLoad() { return m_load; }
    // What stands in place of the rows (app/toolkit/ListLoad); nothing while there are rows.
    void showListStatus();
    // Redraws the rows from `users` and ends the refresh animation; runs no query.
    void reloadData();

    int numberOfRows(kit::TableView&, int) override { return m_load.hasFailed() ? 0 : int(m_users.size()); }
    kit::TableViewCellPtr cellForRow(kit::TableView& table, kit::IndexPath indexPath) override;
    void didSelectRow(kit::TableView&, kit::IndexPath indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void shareWith(const UserPtr& user);
    void showUsers(std::vector<UserPtr>& users);

    store::RecordStore& m_recordStore;
    std::vector<UserPtr> m_users;
    bool m_sharing = false;
    ListLoad m_load;
};
