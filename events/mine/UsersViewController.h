#pragma once

// UsersViewController: shares one event with other users. It shows the event's title and
// lists every other account by name (name, surname and round photo); a tap on a user
// writes one share record for the event, with the busy indicator turning until it is
// saved, and confirms it in an alert "Event Shared" / "The event <title> has been shared
// with <name> <surname>". The screen stays, so several users can be chosen in turn; the
// same user twice gets two share records.
//
//   auto share = makeUsersScreen(store);   // app/assembly/Navigation
//   share->event = event;                  // before the view loads
//
// The accounts are read once, when the view loads, sorted by name, page by page until
// the store has no more, and drawn once they are all in; the current user's own account
// is the only one left out. Photos arrive later, kept small (userFromAccount), and show
// the next time their row is drawn. Pulling the list down only redraws.
//
// A failed load or save writes the error's message to the diagnostic log and shows
// nothing (a failed save still stops the indicator). The share record's rights:
// backend/ShareRecord.h. The layout comes from app/layouts/UsersLayout. Main thread only.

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
    // Accounts asked for in one request (the store's most).
    static constexpr int accountPageSize = 1000;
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
    using UserList = std::shared_ptr<std::vector<UserPtr>>;

    std::shared_ptr<UsersViewController> self();
    std::string currentUserId() const;
    void loadAccountsFrom(int skip, UserList collected);
    void shareWith(const UserPtr& user);

    store::RecordStore& m_recordStore;
    std::vector<UserPtr> m_users;
};
