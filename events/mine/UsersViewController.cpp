/*
 * Lists the other accounts and shares the screen's event with the one tapped. loadUsers replaces
 * the whole list in one answer, and showUsers draws it and arranges for rows to be redrawn as
 * photos come. A tap goes through shareWith, where m_sharing lets one request run at a time and a
 * wait ticket tells whether its answer is still wanted.
 */
#include "events/mine/UsersViewController.h"

#include "app/toolkit/RowPictures.h"
#include "app/toolkit/ScreenAction.h"
#include "backend/AccountOperations.h"
#include "backend/CurrentUser.h"
#include "backend/ShareOperations.h"
#include "events/mine/ListRefresh.h"
#include "events/mine/UsersViewCell.h"

#include "base/Log.h"

#include "store/client/UserAccount.h"
#include "kit/Localization.h"

UsersViewController::UsersViewController(store::RecordStore& recordStore) : m_recordStore(recordStore) {}


void UsersViewController::viewDidLoad()
{
    ToolkitViewController::viewDidLoad();
    // Without an event the title is left empty and the list still loads; shareWith then refuses
    // the tap.
    titleEventLabel->setText(event ? event->title() : std::string());
    loadUsers();
    installRefreshControl(*tableView, screenAction(*this, &UsersViewController::reloadData));
}

void UsersViewController::reloadData() { redrawAndEndRefreshing(*tableView); }

void UsersViewController::loadUsers()
{
    m_users.clear();
    // begin() comes before sent() and before round() is read, so that the request belongs to the
    // new round; showListStatus at the end then reflects it.
    m_load.begin();
    m_load.sent();
    findOtherUsers(m_recordStore, listAnswer(weakScreen(*this), m_load.round(), [](UsersViewController& screen, std::vector<UserPtr>& users) {
        screen.showUsers(users);
    }));
    tableView->reloadData();
    showListStatus();
}

void UsersViewController::showListStatus()
{
    showStatus(*tableView, m_load, m_users.size(), kit::localized("UsersViewController", emptyText), screenAction(*this, &UsersViewController::loadUsers));
}

void UsersViewController::showUsers(std::vector<UserPtr>& users)
{
    // Takes the answer's contents, leaving the caller's vector unspecified, so the loop below must
    // go over m_users.
    m_users = std::move(users);
    for (const auto& user : m_users) {
        // The row is searched in m_users when the photo arrives, so a list loaded again in between
        // does not redraw by an outdated row number.
        redrawRowsWhenPictureArrives(*this, *tableView, user,
                                     [this, shown = std::weak_ptr(user)] { return rowShowing(m_users, shown.lock()); });
    }
    tableView->reloadData();
}

kit::TableViewCellPtr UsersViewController::cellForRow(kit::TableView& table, kit::IndexPath indexPath)
{
    auto cell = std::static_pointer_cast<UsersViewCell>(table.dequeueReusableCell(cellIdentifier, indexPath));
    const UserPtr& user = m_users.at(std::size_t(indexPath.row));
    cell->imageUser->setImage(user->image());
    cell->imageUser->layer().setCornerRadius(photoCornerRadius);
    // The corner radius alone does not clip the picture; masking does. A radius of 25 makes a full
    // circle of a view 50 points square.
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
    if (m_sharing)
        return;
    // Set before the request, so that a further tap is ignored from this point on.
    m_sharing = true;
    // The screen stays alive until the answer, so that the indicator's stop always comes;
    // after a Cancel the answer is dropped (a second share waits for the first's answer).
    shareEvent(m_recordStore, event->eventId(), user->userId(), currentUserId(m_recordStore),
        [screen = sharedScreen(*this), user, ticket = beginWait()](base::Result<void> shared) {
            // Cleared before the ticket is checked: after a Cancel the function returns just
            // below, and the flag would otherwise stay set and block later shares.
            screen->m_sharing = false;
            if (!screen->endWait(ticket))
                return;
            if (!shared) {
                base::log(shared.error().message);
                screen->createAlert(kit::localized("UsersViewController", "Event not shared"), messageOr(shared.error(), kit::localized("UsersViewController", "The event could not be shared.")));
                return;
            }
            // The placeholders are numbered so that a translation may reorder them. Title
            // "Picnic", name "Ana" and surname "Gil" give "The event Picnic has been shared with
            // Ana Gil".
            screen->createAlert(kit::localized("UsersViewController", "Event Shared"),
                                kit::filledIn(kit::localized("UsersViewController", "The event %1 has been shared with %2 %3"),
                                              {screen->event->title(), user->name(), user->surname()}));
        });
}
