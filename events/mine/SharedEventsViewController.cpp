#include "events/mine/SharedEventsViewController.h"

#include "app/toolkit/DateConventions.h"
#include "app/toolkit/HandOver.h"
#include "app/toolkit/MenuWiring.h"
#include "backend/RecordConversion.h"
#include "backend/Schema.h"
#include "events/discover/SharedEventsDetailViewController.h"
#include "events/mine/ListRefresh.h"
#include "events/mine/LoggedAnswers.h"
#include "events/mine/SharedEventsViewCell.h"

#include "kit/Segue.h"

namespace {

// Its own red, not the one of my events' actions.
constexpr kit::Color deleteActionColor = kit::Color::rgb(0.74509805, 0.15686275, 0.07450981);

}

SharedEventsViewController::SharedEventsViewController(store::RecordStore& recordStore) : m_recordStore(recordStore) {}

std::weak_ptr<SharedEventsViewController> SharedEventsViewController::weakSelf()
{
    return std::static_pointer_cast<SharedEventsViewController>(shared_from_this());
}

std::string SharedEventsViewController::currentUserId() const
{
    auto user = m_recordStore.currentUser();
    return user ? user->objectId() : std::string();
}

void SharedEventsViewController::viewDidLoad()
{
    kit::TableViewController::viewDidLoad();
    std::weak_ptr<SharedEventsViewController> screen = weakSelf();
    installRefreshControl(tableView(), [screen] {
        if (auto alive = screen.lock())
            alive->reloadData();
    });
    wireToSideMenu(*this, *menuButton);
    loadEvents();
}

void SharedEventsViewController::reloadData() { redrawAndEndRefreshing(tableView()); }

void SharedEventsViewController::loadEvents()
{
    m_sharedEvents.clear();
    std::uint64_t load = ++m_currentLoad;
    auto query = store::RecordQuery(schema::shareEventClass).equals(schema::key::userId, currentUserId());
    m_recordStore.findRecords(query, foundOrLogged(weakSelf(), [load](SharedEventsViewController& screen, const auto& shares) {
        if (load != screen.m_currentLoad)
            return;
        // One event query per share record, all sent before any answer comes back.
        for (const auto& share : shares)
            screen.loadSharedEvent(share->text(schema::key::eventId).value_or(""), load);
    }));
}

void SharedEventsViewController::loadSharedEvent(const std::string& eventId, std::uint64_t load)
{
    auto query = store::RecordQuery(schema::eventClass).equals(schema::key::objectId, eventId);
    m_recordStore.findRecords(query, foundOrLogged(weakSelf(), [load](SharedEventsViewController& screen, const auto& records) {
        if (load != screen.m_currentLoad)
            return;
        for (const auto& record : records) {
            auto event = eventFromRecord(*record, screen.m_recordStore);
            if (!event)
                continue;
            screen.m_sharedEvents.push_back(std::move(event));
            screen.tableView().reloadData();
        }
    }));
}

kit::TableViewCellPtr SharedEventsViewController::cellForRow(kit::TableView& table, kit::IndexPath indexPath)
{
    auto cell = std::static_pointer_cast<SharedEventsViewCell>(table.dequeueReusableCell(cellIdentifier, indexPath));
    const EventPtr& event = m_sharedEvents.at(std::size_t(indexPath.row));
    cell->eventImage->setImage(event->image());
    cell->titleLabel->setText(event->title());
    cell->locationLabel->setText(event->location().value_or(""));
    cell->dateLabel->setText(eventDateText(event->date()));
    return cell;
}

std::vector<kit::TableViewRowActionPtr> SharedEventsViewController::editActionsForRow(kit::TableView&, kit::IndexPath)
{
    std::weak_ptr<SharedEventsViewController> screen = weakSelf();
    auto action = kit::TableViewRowAction::make(kit::TableViewRowActionStyle::normal, "Delete",
        [screen](kit::TableViewRowAction&, kit::IndexPath swiped) {
            if (auto alive = screen.lock())
                alive->deleteShares(swiped.row);
        });
    action->setBackgroundColor(deleteActionColor);
    return {action};
}

void SharedEventsViewController::deleteShares(int row)
{
    if (row < 0 || std::size_t(row) >= m_sharedEvents.size())
        return;
    EventPtr event = m_sharedEvents[std::size_t(row)];
    auto query = store::RecordQuery(schema::shareEventClass)
                     .equals(schema::key::eventId, event->eventId())
                     .equals(schema::key::userId, currentUserId());
    m_recordStore.findRecords(query, foundOrLogged(weakSelf(), [](SharedEventsViewController& screen, const auto& shares) {
        for (const auto& share : shares) {
            screen.m_recordStore.deleteRecord(share, doneOrLogged(screen.weakSelf(), [](SharedEventsViewController& deleted) {
                deleted.loadEvents();
                deleted.tableView().reloadData();
            }));
        }
    }));
}

void SharedEventsViewController::prepare(kit::Segue& segue, const std::any&)
{
    auto rowEvent = [this](kit::IndexPath row) -> EventPtr {
        bool inList = row.row >= 0 && std::size_t(row.row) < m_sharedEvents.size();
        return inList ? m_sharedEvents[std::size_t(row.row)] : nullptr;
    };
    // The member is EventDetailScreen's: the destination is named, so that no other detail
    // screen takes the event.
    handOverSelectedRow<SharedEventsDetailViewController>(segue, "fromSharedEventToDetail",
                                                          &SharedEventsDetailViewController::event, tableView(), rowEvent);
}
