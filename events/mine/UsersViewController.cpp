#include "events/mine/UsersViewController.h"

#include "backend/RecordConversion.h"
#include "backend/Schema.h"
#include "backend/ShareRecord.h"
#include "events/mine/ListRefresh.h"
#include "events/mine/LoggedAnswers.h"
#include "events/mine/UsersViewCell.h"

#include "base/Log.h"

#include "store/client/UserAccount.h"

UsersViewController::UsersViewController(store::RecordStore& recordStore) : m_recordStore(recordStore) {}

std::shared_ptr<UsersViewController> UsersViewController::self()
{
    return std::static_pointer_cast<UsersViewController>(shared_from_this());
}

std::string UsersViewController::currentUserId() const
{
    auto user = m_recordStore.currentUser();
    return user ? user->objectId() : std::string();
}


void UsersViewController::viewDidLoad()
{
    ToolkitViewController::viewDidLoad();
    titleEventLabel->setText(event ? event->title() : std::string());
    loadUsers();
    std::weak_ptr<UsersViewController> screen = self();
    installRefreshControl(*tableView, [screen] {
        if (auto alive = screen.lock())
            alive->reloadData();
    });
}

void UsersViewController::reloadData() { redrawAndEndRefreshing(*tableView); }

void UsersViewController::loadUsers() { loadAccountsFrom(0, std::make_shared<std::vector<UserPtr>>()); }

void UsersViewController::loadAccountsFrom(int skip, UserList collected)
{
    auto query = store::userQuery().ascendingBy(schema::key::name).limit(accountPageSize).skip(skip);
    std::weak_ptr<UsersViewController> screen = self();
    m_recordStore.findRecords(query, foundOrLogged(screen, [skip, collected](UsersViewController& shown, const auto& records) {
        std::string me = shown.currentUserId();
        for (const auto& record : records) {
            auto account = std::dynamic_pointer_cast<store::UserAccount>(record);
            if (!account || account->objectId() == me)
                continue;
            collected->push_back(userFromAccount(*account, shown.m_recordStore));
        }
        // A full page may have more behind it; the list is shown once it is whole.
        if (int(records.size()) == accountPageSize) {
            shown.loadAccountsFrom(skip + accountPageSize, collected);
            return;
        }
        shown.m_users = std::move(*collected);
        shown.tableView->reloadData();
    }));
}

kit::TableViewCellPtr UsersViewController::cellForRow(kit::TableView& table, kit::IndexPath indexPath)
{
    auto cell = std::static_pointer_cast<UsersViewCell>(table.dequeueReusableCell(cellIdentifier, indexPath));
    const UserPtr& user = m_users.at(std::size_t(indexPath.row));
    cell->imageUser->setImage(user->image());
    cell->imageUser->layer().setCornerRadius(photoCornerRadius);
    cell->imageUser->layer().setMasksToBounds(true);
    cell->nameLabel->setText(user->name());
    cell->surnameLabel->setText(user->surname());
    return cell;
}

void UsersViewController::didSelectRow(kit::TableView&, kit::IndexPath indexPath)
{
    if (indexPath.row < 0 || std::size_t(indexPath.row) >= m_users.size())
        return;
    shareWith(m_users[std::size_t(indexPath.row)]);
}

void UsersViewController::shareWith(const UserPtr& user)
{
    if (!event) {
        base::log("Error: there is no event to share");
        return;
    }
    startActivityIndicator();
    auto share = newShareRecord(m_recordStore, event->eventId(), user->userId(), currentUserId());
    // The screen stays alive until the answer, so that the indicator's stop always comes.
    m_recordStore.saveRecord(share, [screen = self(), user](base::Result<void> saved) {
        screen->stopActivityIndicator();
        if (!saved) {
            base::log(saved.error().message);
            return;
        }
        screen->createAlert("Event Shared",
                            "The event " + screen->event->title() + " has been shared with " + user->name() + " " + user->surname());
    });
}
