/*
 * Builds the event queries and runs the reads, saves and deletions on event records. Queries are
 * kept apart from the functions that send them, so lookup and deletion can share one. Changes that
 * need new rights go through saveWithRights, which reads the shares to learn the readers, sets the
 * rights on the record and then saves it. Some completions keep a reference to the store for their
 * next step, so it must outlive those requests.
 */
#include "backend/EventOperations.h"

#include "backend/AllRecords.h"
#include "backend/CurrentUser.h"
#include "backend/RecordConversion.h"
#include "backend/Schema.h"
#include "base/Log.h"

#include <memory>

namespace key = schema::key;

store::RecordQuery searchQuery(const EventSearch& search)
{
    store::RecordQuery query(schema::eventClass);
    if (search.category)
        query.equals(key::category, *search.category);
    if (search.town)
        query.containsText(key::location, *search.town);
    if (search.from)
        query.atLeast(key::date, *search.from);
    // Private events are left out by the query, and searchPages passes isPublicEvent as a second
    // test on the records that arrive.
    query.equals(key::isPrivate, false);
    // Events at the same moment are ordered by objectId, so that paging has one definite order to
    // follow.
    query.ascendingBy(key::date).ascendingBy(key::objectId);
    return query;
}

std::shared_ptr<EventPages> searchPages(store::RecordStore& store, const EventSearch& search)
{
    return EventPages::ofQuery(store, searchQuery(search), isPublicEvent);
}

store::RecordQuery createdEventsQuery(const std::string& userId)
{
    return store::RecordQuery(schema::eventClass)
        .equals(key::userId, userId)
        .ascendingBy(key::date)
        .ascendingBy(key::objectId);
}

std::shared_ptr<EventPages> createdEventPages(store::RecordStore& store, const std::string& userId)
{
    return EventPages::ofQuery(store, createdEventsQuery(userId));
}

store::RecordQuery eventByIdQuery(const std::string& eventId)
{
    return store::RecordQuery(schema::eventClass).equals(key::objectId, eventId);
}

void findEvent(store::RecordStore& store, const std::string& eventId, EventRecordCompletion done)
{
    // Finding no record is a success with null; an error means that the request itself failed.
    store.findRecords(eventByIdQuery(eventId), [done = std::move(done)](base::Result<std::vector<store::RecordPtr>> found) {
        if (!found)
            done(found.error());
        else
            done(found->empty() ? nullptr : found->front());
    });
}

void saveNewEvent(store::RecordStore& store, const EventDraft& draft, store::DoneCompletion done)
{
    store.saveRecord(newEventRecord(store, draft), std::move(done));
}

void deleteEvent(store::RecordStore& store, const std::string& eventId, DeletionsCompletion done)
{
    deleteFound(store, eventByIdQuery(eventId), std::move(done));
}

namespace {

// The users the current user shared `eventId` with.
void findRecipients(store::RecordStore& store, const std::string& eventId,
    std::function<void(base::Result<std::vector<std::string>>)> done)
{
    auto shares = store::RecordQuery(schema::shareEventClass)
                      .equals(key::eventId, eventId)
                      .equals(key::currentUserId, currentUserId(store));
    findAllRecords(store, shares, [done = std::move(done)](base::Result<std::vector<store::RecordPtr>> found) {
        if (!found) {
            done(found.error());
            return;
        }
        std::vector<std::string> recipients;
        // A share without a user id is skipped and does not fail the lookup.
        for (const auto& share : *found)
            if (auto recipient = share->text(key::userId))
                recipients.push_back(*recipient);
        done(std::move(recipients));
    });
}

}

namespace {

// Gives `event` (a record of the current user) the rights of `visibility`, then saves it.
void saveWithRights(store::RecordStore& store, store::RecordPtr event, Visibility visibility, store::DoneCompletion done)
{
    // The readers must be known before the rights can be worked out. If the lookup fails, its
    // error is answered and nothing is saved.
    findRecipients(store, event->objectId(),
        [&store, event, visibility, done = std::move(done)](base::Result<std::vector<std::string>> readers) {
            if (!readers) {
                done(readers.error());
                return;
            }
            store.setRecordAccess(*event, eventRights(visibility, currentUserId(store), *readers));
            store.saveRecord(event, done);
        });
}

}

void setEventVisibility(store::RecordStore& store, store::RecordPtr event, Visibility visibility,
    store::DoneCompletion done)
{
    // Set before saveWithRights, so that the flag and the rights go to the store in the same save.
    event->setField(key::isPrivate, store::FieldValue(visibility == Visibility::isPrivate));
    saveWithRights(store, std::move(event), visibility, std::move(done));
}

void saveEventChanges(store::RecordStore& store, store::RecordPtr event, const EventDraft& draft,
    store::DoneCompletion done)
{
    applyEventDraft(*event, draft);
    // The rights decide, not the flag as it was: a save that failed after new rights were
    // set leaves them on the record, which sends them again with the next save.
    const auto& rights = event->accessRights();
    // publicRead and isPrivate are opposites, so unequal values mean the rights already fit:
    // publicRead true with isPrivate false is a plain save that keeps them. Equal values, or a
    // record without rights, lead to new ones.
    if (rights && rights->publicRead != draft.isPrivate) {
        store.saveRecord(std::move(event), std::move(done));
        return;
    }
    saveWithRights(store, std::move(event), draft.isPrivate ? Visibility::isPrivate : Visibility::isPublic, std::move(done));
}

void tightenOwnPrivateEvents(store::RecordStore& store, std::function<void(base::Result<int>)> done)
{
    auto mine = store::RecordQuery(schema::eventClass)
                    .equals(key::userId, currentUserId(store))
                    .equals(key::isPrivate, true);
    findAllRecords(store, mine, [&store, done = std::move(done)](base::Result<std::vector<store::RecordPtr>> found) {
        if (!found) {
            done(found.error());
            return;
        }
        // Holds the events whose rights are present and allow public reading; the others are
        // neither saved nor counted.
        std::vector<store::RecordPtr> open;
        for (const auto& event : *found)
            if (event->accessRights() && event->accessRights()->publicRead)
                open.push_back(event);
        if (open.empty()) {
            done(0);
            return;
        }
        // Counts the saves still to answer. It starts at the full number before the first save
        // goes out, so an early answer cannot bring it to zero too soon.
        auto waiting = std::make_shared<std::size_t>(open.size());
        auto outcome = std::make_shared<base::Result<int>>(0);
        auto finish = std::make_shared<std::function<void(base::Result<int>)>>(std::move(done));
        for (const auto& event : open) {
            // With three events, two saved and one failed, the answer is the error, not 2. Once
            // `outcome` holds an error, later successes are not counted and a later failure
            // replaces it; saves that succeeded are not undone.
            setEventVisibility(store, event, Visibility::isPrivate, [waiting, outcome, finish](base::Result<void> saved) {
                if (!saved)
                    *outcome = saved.error();
                else if (*outcome)
                    ++**outcome;
                if (--*waiting == 0)
                    (*finish)(*outcome);
            });
        }
    });
}
