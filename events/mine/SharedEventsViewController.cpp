/*
 * Lists events page by page and lets the user delete the shares behind a row. loadEvents starts a
 * round with an empty list and new pages; loadMore sends each request tagged with that round, and
 * addEvents appends what comes back to m_sharedEvents, which the rows, swipes and the detail segue
 * all index. A deletion that removed something leads back to loadEvents, so rows are never taken
 * out one by one.
 */
#include "events/mine/SharedEventsViewController.h"

#include "app/toolkit/DateConventions.h"
#include "app/toolkit/HandOver.h"
#include "app/toolkit/MenuWiring.h"
#include "app/toolkit/RowPictures.h"
#include "app/toolkit/ScreenAction.h"
#include "backend/CurrentUser.h"
#include "backend/ShareOperations.h"
#include "base/Log.h"
#include "events/discover/SharedEventsDetailViewController.h"
#include "events/mine/ListRefresh.h"
#include "events/mine/SharedEventsViewCell.h"

#include "kit/Segue.h"
#include "kit/Localization.h"

namespace {

// Its own red, not the one of my events' actions.
constexpr kit::Color deleteActionColor = kit::Color::rgb(0.74509805, 0.15686275, 0.07450981);

}

// Only a reference is kept, so the store must outlive the screen.
SharedEventsViewController::SharedEventsViewController(store::RecordStore& recordStore)
    : m_recordStore(recordStore)
{
}

void SharedEventsViewController::viewDidLoad()
{
    kit::TableViewController::viewDidLoad();
    installRefreshControl(tableView(), screenAction(*this, &SharedEventsViewController::reloadData));
    // The layout must have set menuButton by this point, since it is dereferenced here.
    wireToSideMenu(*this, *menuButton);
    loadEvents();
}

void SharedEventsViewController::reloadData() { redrawAndEndRefreshing(tableView()); }

void SharedEventsViewController::loadEvents()
{
    m_sharedEvents.clear();
    // Comes before loadMore, which stamps its request with m_load.round(); the other way round,
    // the request would carry the previous load's round.
    m_load.begin();
    m_footer.pages = sharedEventPages(m_recordStore, currentUserId(m_recordStore));
    loadMore();
    // Shows the emptied list at once, without waiting for the first answer.
    tableView().reloadData();
    showListStatus();
}

void SharedEventsViewController::showListStatus()
{
    showStatus(tableView(), m_load, m_sharedEvents.size(), kit::localized("SharedEventsViewController", emptyText), screenAction(*this, &SharedEventsViewController::loadEvents));
}

void SharedEventsViewController::loadMore()
{
    // Tested before sent(), so that m_load is told only of requests that really go out. loadEvents
    // has set the pages by the time this runs.
    if (m_footer.pages->isLoading())
        return;
    m_load.sent();
    m_footer.pages->loadMore(listAnswer(weakScreen(*this), m_load.round(), [](SharedEventsViewController& screen, std::vector<EventPtr>& added) {
        screen.addEvents(added);
    }));
}

// Each picture callback searches m_sharedEvents when it runs, because a new load may have emptied
// or reordered the list since the event was added.
void SharedEventsViewController::addEvents(std::vector<EventPtr>& added)
{
    for (const auto& event : added) {
        redrawRowsWhenPictureArrives(*this, tableView(), event,
                                     [this, shown = std::weak_ptr(event)] { return rowShowing(m_sharedEvents, shown.lock()); });
    }
    m_sharedEvents.insert(m_sharedEvents.end(), added.begin(), added.end());
    tableView().reloadData();
}

std::optional<kit::IndexPath> SharedEventsViewController::willSelectRow(kit::TableView&, kit::IndexPath indexPath)
{
    if (m_footer.isFooterRow(indexPath.row, m_sharedEvents.size()))
        return std::nullopt;
    return indexPath;
}

void SharedEventsViewController::willDisplay(kit::TableView&, kit::TableViewCell&, kit::IndexPath indexPath)
{
    if (m_footer.wantsNextPage(indexPath.row, m_sharedEvents.size()))
        loadMore();
}

kit::TableViewCellPtr SharedEventsViewController::cellForRow(kit::TableView& table, kit::IndexPath indexPath)
{
    // The footer's row is one past the last event, so it has to be answered before at() below,
    // which would throw for it.
    if (m_footer.isFooterRow(indexPath.row, m_sharedEvents.size()))
        return m_footer.cell(table, indexPath, m_sharedEvents.size());
    auto cell = std::static_pointer_cast<SharedEventsViewCell>(table.dequeueReusableCell(cellIdentifier, indexPath));
    const EventPtr& event = m_sharedEvents.at(std::size_t(indexPath.row));
    cell->eventImage->setImage(event->image());
    cell->titleLabel->setText(event->title());
    cell->locationLabel->setText(event->location().value_or(""));
    cell->dateLabel->setText(eventDateText(event->date()));
    return cell;
}

std::vector<kit::TableViewRowActionPtr> SharedEventsViewController::editActionsForRow(kit::TableView&, kit::IndexPath indexPath)
{
    if (m_footer.isFooterRow(indexPath.row, m_sharedEvents.size()))
        return {};
    // Held weakly so that an action kept by the table does not keep the screen alive.
    std::weak_ptr<SharedEventsViewController> screen = weakScreen(*this);
    auto action = kit::TableViewRowAction::make(kit::TableViewRowActionStyle::normal, kit::localized("SharedEventsViewController", "Delete"),
        [screen](kit::TableViewRowAction&, kit::IndexPath swiped) {
            if (auto alive = screen.lock())
                alive->deleteShares(swiped.row);
        });
    action->setBackgroundColor(deleteActionColor);
    return {action};
}

void SharedEventsViewController::deleteShares(int row)
{
    // The row comes from a swipe, and the list may have been emptied by a new load since; the
    // footer's row fails this test too.
    if (row < 0 || std::size_t(row) >= m_sharedEvents.size())
        return;
    // A shared pointer of its own, not a reference into the list: a load may clear m_sharedEvents
    // before the answer comes, and the completion still needs the event's id.
    EventPtr event = m_sharedEvents[std::size_t(row)];
    // insert() reports false in `second` when the id is already there, meaning a deletion of this
    // event's shares is still running.
    if (!m_deletionsInFlight.insert(event->eventId()).second)
        return;
    deleteSharesOf(m_recordStore, event->eventId(), currentUserId(m_recordStore),
        [screen = weakScreen(*this), event](const Deletions& deleted) {
            auto alive = screen.lock();
            if (!alive)
                return;
            // Released before any early return below, so that "Delete" works again on this event
            // after a failure.
            alive->m_deletionsInFlight.erase(event->eventId());
            for (const auto& error : deleted.errors)
                base::log(error.message);
            // A partial success still reloads: with two shares deleted and one error, the error is
            // logged and the list is loaded again. With none deleted, the rows are left alone.
            if (deleted.deleted == 0)
                return;
            alive->loadEvents();
            alive->tableView().reloadData();
        });
}

void SharedEventsViewController::prepare(kit::Segue& segue, const std::any&)
{
    auto rowEvent = [this](kit::IndexPath row) -> EventPtr {
        // The sign is checked before the cast, which would turn a negative row into a huge index.
        // Rows outside the list, the footer's included, give nullptr.
        bool inList = row.row >= 0 && std::size_t(row.row) < m_sharedEvents.size();
        return inList ? m_sharedEvents[std::size_t(row.row)] : nullptr;
    };
    // The member is EventDetailScreen's: the destination is named, so that no other detail
    // screen takes the event.
    handOverSelectedRow<SharedEventsDetailViewController>(segue, "fromSharedEventToDetail",
                                                          &SharedEventsDetailViewController::event, tableView(), rowEvent);
}
