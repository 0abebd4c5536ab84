#include "events/discover/EventDetailScreen.h"

#include "app/toolkit/DateConventions.h"
#include "backend/EventRecords.h"
#include "backend/Schema.h"

#include "kit/Button.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "base/Log.h"

#include "store/client/UserAccount.h"

#include <algorithm>

EventDetailScreen::EventDetailScreen(store::RecordStore& recordStore) : m_recordStore(recordStore) {}

std::shared_ptr<EventDetailScreen> EventDetailScreen::self()
{
    return std::static_pointer_cast<EventDetailScreen>(shared_from_this());
}


void EventDetailScreen::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    fillPicture();
}

void EventDetailScreen::viewWillAppear(kit::Animated animated)
{
    kit::ViewController::viewWillAppear(animated);
    isJoin();
}

void EventDetailScreen::showPicture()
{
    if (kit::ImageView* picture = pictureElement())
        picture->setImage(event ? event->image() : nullptr);
}

namespace {

struct Row {
    const char* caption;
    std::string (*value)(const Event&);
};

const Row rows[EventDetailScreen::rowCount] = {
    {"Title:", [](const Event& event) { return event.title(); }},
    {"Description:", [](const Event& event) { return event.descrip(); }},
    {"Category:", [](const Event& event) { return event.category(); }},
    {"Location:", [](const Event& event) { return event.location().value_or(""); }},
    {"Date:", [](const Event& event) { return eventDateText(event.date()); }},
};

}

kit::TableViewCellPtr EventDetailScreen::cellForRow(kit::TableView& table, kit::IndexPath indexPath)
{
    auto cell = std::static_pointer_cast<DetailRowCell>(table.dequeueReusableCell("detailCell", indexPath));
    const Row& row = rows[std::clamp(indexPath.row, 0, rowCount - 1)];
    cell->keyLabel->setText(row.caption);
    cell->valueLabel->setText(event ? row.value(*event) : "");
    return cell;
}

void EventDetailScreen::setJoinLook(JoinLook look)
{
    bool joined = look == JoinLook::joined;
    joinButton->setTitle(joined ? "Not Join" : "Join", kit::ControlState::normal);
    joinButton->setBackgroundColor(joined ? joinedColor : notJoinedColor);
}

std::optional<store::RecordQuery> EventDetailScreen::joinQuery(const char* purpose) const
{
    auto user = m_recordStore.currentUser();
    if (!event || !user) {
        base::log(std::string("Join: no ") + (event ? "logged-in user" : "event") + " to " + purpose);
        return std::nullopt;
    }
    store::RecordQuery query(schema::joinEventClass);
    query.equals(schema::key::userId, user->objectId()).equals(schema::key::eventId, event->eventId());
    return query;
}

void EventDetailScreen::isJoin()
{
    auto query = joinQuery("look the join state up for");
    if (!query)
        return;
    m_recordStore.findRecords(*query, [screen = self()](base::Result<std::vector<store::RecordPtr>> found) {
        if (!found) {
            base::log(found.error().message);
            return;
        }
        screen->setJoinLook(found->empty() ? JoinLook::notJoined : JoinLook::joined);
    });
}

void EventDetailScreen::joinButtonPressed()
{
    auto query = joinQuery("join or leave");
    if (!query)
        return;
    // The look plays no part: the store's answer decides between joining and leaving.
    m_recordStore.findRecords(*query, [screen = self()](base::Result<std::vector<store::RecordPtr>> found) {
        if (!found)
            return;
        if (found->empty())
            screen->join();
        else
            screen->leave(*found);
    });
}

void EventDetailScreen::leave(const std::vector<store::RecordPtr>& joins)
{
    for (const auto& record : joins) {
        m_recordStore.deleteRecord(record, [screen = self()](base::Result<void> deleted) {
            if (deleted)
                screen->setJoinLook(JoinLook::notJoined);
            else
                base::log(deleted.error().message);
        });
    }
}

void EventDetailScreen::join()
{
    auto user = m_recordStore.currentUser();
    if (!user || !event)
        return;
    m_recordStore.saveRecord(newJoinRecord(m_recordStore, event->eventId()), [screen = self()](base::Result<void> saved) {
        if (saved)
            screen->setJoinLook(JoinLook::joined);
        else
            base::log(saved.error().message);
    });
}
