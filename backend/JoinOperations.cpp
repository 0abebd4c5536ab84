#include "backend/JoinOperations.h"

#include "backend/EventOperations.h"
#include "backend/EventRecords.h"
#include "backend/Schema.h"
#include "base/Log.h"

namespace key = schema::key;

store::RecordQuery joinStateQuery(const std::string& userId, const std::string& eventId)
{
    return store::RecordQuery(schema::joinEventClass).equals(key::userId, userId).equals(key::eventId, eventId);
}

void findJoins(store::RecordStore& store, const std::string& userId, const std::string& eventId,
    store::FindCompletion done)
{
    store.findRecords(joinStateQuery(userId, eventId), std::move(done));
}

namespace {

using JoinCompletion = std::function<void(base::Result<JoinOutcome>)>;

// The event went while its join was being saved: the join goes too.
void undoJoin(store::RecordStore& store, const store::RecordPtr& join, JoinCompletion done)
{
    store.deleteRecord(join, [done = std::move(done)](base::Result<void> deleted) {
        if (!deleted)
            base::log("A join of a deleted event stays: " + deleted.error().message);
        done(JoinOutcome::eventGone);
    });
}

void saveJoin(store::RecordStore& store, const std::string& eventId, JoinCompletion done)
{
    auto join = newJoinRecord(store, eventId);
    store.saveRecord(join, [&store, join, eventId, done = std::move(done)](base::Result<void> saved) {
        if (!saved) {
            done(saved.error());
            return;
        }
        findEvent(store, eventId, [&store, join, done](base::Result<store::RecordPtr> event) {
            if (event && !*event)
                undoJoin(store, join, done);
            else
                done(JoinOutcome::joined);
        });
    });
}

}

void joinEvent(store::RecordStore& store, const std::string& eventId, std::function<void(base::Result<JoinOutcome>)> done)
{
    findEvent(store, eventId, [&store, eventId, done = std::move(done)](base::Result<store::RecordPtr> event) {
        if (!event) {
            done(event.error());
            return;
        }
        if (!*event) {
            done(JoinOutcome::eventGone);
            return;
        }
        saveJoin(store, eventId, done);
    });
}

void leaveEvent(store::RecordStore& store, const std::string& userId, const std::string& eventId,
    DeletionsCompletion done)
{
    deleteFound(store, joinStateQuery(userId, eventId), std::move(done));
}

std::shared_ptr<EventPages> joinedEventPages(store::RecordStore& store, const std::string& userId)
{
    return EventPages::linkedBy(store, schema::joinEventClass, userId);
}
