#include "events/mine/UserEventsInfoViewController.h"

#include "app/toolkit/DateConventions.h"
#include "app/toolkit/HandOver.h"
#include "app/toolkit/MenuWiring.h"
#include "backend/RecordConversion.h"
#include "backend/Schema.h"
#include "events/discover/UserEventsInfoDetailViewController.h"
#include "events/mine/EventUserViewCell.h"
#include "events/mine/ListRefresh.h"
#include "events/mine/LoggedAnswers.h"

#include "base/Log.h"
#include "kit/Segue.h"


#include <algorithm>

namespace {

// Both row actions, "Not Join" and "Delete", wear this red.
constexpr kit::Color rowActionColor = kit::Color::rgb(0.7126089, 0.09929945, 0.012609309);

void removeEvent(std::vector<EventPtr>& list, const EventPtr& event)
{
    auto found = std::find(list.begin(), list.end(), event);
    if (found != list.end())
        list.erase(found);
}

}

UserEventsInfoViewController::UserEventsInfoViewController(store::RecordStore& recordStore)
    : m_recordStore(recordStore)
{
}

std::weak_ptr<UserEventsInfoViewController> UserEventsInfoViewController::weakSelf()
{
    return std::static_pointer_cast<UserEventsInfoViewController>(shared_from_this());
}

std::string UserEventsInfoViewController::currentUserId() const
{
    auto user = m_recordStore.currentUser();
    return user ? user->objectId() : std::string();
}

void UserEventsInfoViewController::viewDidLoad()
{
    kit::TableViewController::viewDidLoad();
    loadEventsUser();
    loadEventsJoin();
    std::weak_ptr<UserEventsInfoViewController> screen = weakSelf();
    installRefreshControl(tableView(), [screen] {
        if (auto alive = screen.lock())
            alive->reloadData();
    });
    wireToSideMenu(*this, *menuButton);
}

void UserEventsInfoViewController::reloadData() { redrawAndEndRefreshing(tableView()); }

void UserEventsInfoViewController::addEvents(const std::vector<store::RecordPtr>& records, std::vector<EventPtr>& list)
{
    for (const auto& record : records) {
        auto event = eventFromRecord(*record, m_recordStore);
        if (!event)
            continue;
        list.push_back(std::move(event));
        tableView().reloadData();
    }
}

void UserEventsInfoViewController::loadEventsUser()
{
    m_eventsUser.clear();
    auto query = store::RecordQuery(schema::eventClass).equals(schema::key::userId, currentUserId()).ascendingBy(schema::key::date);
    m_recordStore.findRecords(query, foundOrLogged(weakSelf(), [](UserEventsInfoViewController& screen, const auto& records) {
        screen.addEvents(records, screen.m_eventsUser);
    }));
}

void UserEventsInfoViewController::loadEventsJoin()
{
    m_eventsJoin.clear();
    auto query = store::RecordQuery(schema::joinEventClass).equals(schema::key::userId, currentUserId());
    m_recordStore.findRecords(query, foundOrLogged(weakSelf(), [](UserEventsInfoViewController& screen, const auto& joins) {
        // One event query per join record, all sent before any answer comes back.
        for (const auto& join : joins)
            screen.loadJoinedEvent(join->text(schema::key::eventId).value_or(""));
    }));
}

void UserEventsInfoViewController::loadJoinedEvent(const std::string& eventId)
{
    auto query = store::RecordQuery(schema::eventClass).equals(schema::key::objectId, eventId);
    m_recordStore.findRecords(query, foundOrLogged(weakSelf(), [](UserEventsInfoViewController& screen, const auto& records) {
        screen.addEvents(records, screen.m_eventsJoin);
    }));
}

int UserEventsInfoViewController::numberOfRows(kit::TableView&, int section)
{
    if (section == joinedSection)
        return int(m_eventsJoin.size());
    if (section == createdSection)
        return int(m_eventsUser.size());
    return 0;
}

std::optional<std::string> UserEventsInfoViewController::titleForHeader(kit::TableView&, int section)
{
    if (section == joinedSection)
        return "JOINED";
    if (section == createdSection)
        return "CREATED";
    return "";
}

kit::TableViewCellPtr UserEventsInfoViewController::cellForRow(kit::TableView& table, kit::IndexPath indexPath)
{
    auto cell = std::static_pointer_cast<EventUserViewCell>(table.dequeueReusableCell(cellIdentifier, indexPath));
    const auto& list = indexPath.section == joinedSection ? m_eventsJoin : m_eventsUser;
    const EventPtr& event = list.at(std::size_t(indexPath.row));
    cell->eventUserImageView->setImage(event->image());
    cell->titleEventUserLabel->setText(event->title());
    cell->locationEventUserLabel->setText(event->location().value_or(""));
    cell->dateEventUserLabel->setText(eventDateText(event->date()));
    return cell;
}

std::vector<kit::TableViewRowActionPtr> UserEventsInfoViewController::editActionsForRow(kit::TableView&, kit::IndexPath indexPath)
{
    if (indexPath.section != joinedSection && indexPath.section != createdSection)
        return {};
    bool joined = indexPath.section == joinedSection;
    std::weak_ptr<UserEventsInfoViewController> screen = weakSelf();
    auto action = kit::TableViewRowAction::make(kit::TableViewRowActionStyle::normal, joined ? "Not Join" : "Delete",
        [screen, joined](kit::TableViewRowAction&, kit::IndexPath swiped) {
            auto alive = screen.lock();
            if (!alive)
                return;
            if (joined)
                alive->notJoin(swiped.row);
            else
                alive->deleteEvent(swiped.row);
        });
    action->setBackgroundColor(rowActionColor);
    return {action};
}

void UserEventsInfoViewController::notJoin(int row)
{
    if (row < 0 || std::size_t(row) >= m_eventsJoin.size())
        return;
    EventPtr event = m_eventsJoin[std::size_t(row)];
    auto query = store::RecordQuery(schema::joinEventClass)
                     .equals(schema::key::eventId, event->eventId())
                     .equals(schema::key::userId, currentUserId());
    m_recordStore.findRecords(query, foundOrLogged(weakSelf(), [event](UserEventsInfoViewController& screen, const auto& joins) {
        for (const auto& join : joins) {
            screen.m_recordStore.deleteRecord(join, doneOrLogged(screen.weakSelf(), [event](UserEventsInfoViewController& left) {
                base::log("Ya no sigues el evento");
                removeEvent(left.m_eventsJoin, event);
                left.tableView().reloadData();
            }));
        }
    }));
}

void UserEventsInfoViewController::deleteEvent(int row)
{
    if (row < 0 || std::size_t(row) >= m_eventsUser.size())
        return;
    EventPtr event = m_eventsUser[std::size_t(row)];
    auto query = store::RecordQuery(schema::eventClass).equals(schema::key::objectId, event->eventId());
    m_recordStore.findRecords(query, foundOrLogged(weakSelf(), [event](UserEventsInfoViewController& screen, const auto& records) {
        for (const auto& record : records) {
            screen.m_recordStore.deleteRecord(record, doneOrLogged(screen.weakSelf(), [event](UserEventsInfoViewController& owner) {
                base::log("Evento borrado correctamente");
                owner.eventDeleted(event);
            }));
        }
    }));
}

void UserEventsInfoViewController::eventDeleted(const EventPtr& event)
{
    removeEvent(m_eventsUser, event);
    tableView().reloadData();
    // The same event joined by its creator is a row of "JOINED" too, built from its own
    // answer: it matches by id, not by object.
    auto joined = [&](const EventPtr& candidate) { return candidate->eventId() == event->eventId(); };
    for (auto found = std::find_if(m_eventsJoin.begin(), m_eventsJoin.end(), joined); found != m_eventsJoin.end();
         found = std::find_if(m_eventsJoin.begin(), m_eventsJoin.end(), joined)) {
        m_eventsJoin.erase(found);
        tableView().reloadData();
    }
}

void UserEventsInfoViewController::prepare(kit::Segue& segue, const std::any&)
{
    auto rowEvent = [this](kit::IndexPath row) -> EventPtr {
        const auto& list = row.section == joinedSection ? m_eventsJoin : m_eventsUser;
        bool inList = row.row >= 0 && std::size_t(row.row) < list.size();
        return inList ? list[std::size_t(row.row)] : nullptr;
    };
    // The member is EventDetailScreen's: the destination is named, so that no other detail
    // screen takes the event.
    handOverSelectedRow<UserEventsInfoDetailViewController>(segue, "fromUserEventsToDetail",
                                                            &UserEventsInfoDetailViewController::event, tableView(), rowEvent);
}
