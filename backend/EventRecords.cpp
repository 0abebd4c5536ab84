/*
 * Builds the records the app saves for an event and for a join, and reads an event's capacity
 * back. A new event gets its user first, then the draft's values, then its rights if it is
 * private; an edit goes through the same draft writer alone, so user and rights are untouched.
 * Nothing here saves: the caller passes the record to the store.
 */
#include "backend/EventRecords.h"

#include "backend/PhotoUpload.h"
#include "backend/Schema.h"
#include "base/Log.h"
#include "store/client/StoredFile.h"
#include "store/client/UserAccount.h"

namespace {

// Without a logged-in user the record gets no "userId", and eventFromRecord later skips an event
// that lacks one.
void setCurrentUser(store::Record& record, store::RecordStore& store)
{
    if (auto user = store.currentUser())
        record.setField(schema::key::userId, store::FieldValue(user->objectId()));
}

}

store::RecordPtr newEventRecord(store::RecordStore& store, const EventDraft& draft)
{
    auto record = store.newRecord(schema::eventClass);
    setCurrentUser(*record, store);
    applyEventDraft(*record, draft);
    // Private rights need an owner to grant to, so they are set only when a user is logged in.
    if (draft.isPrivate)
        if (auto user = store.currentUser())
            store.setRecordAccess(*record, eventRights(Visibility::isPrivate, user->objectId()));
    return record;
}

void applyEventDraft(store::Record& event, const EventDraft& draft)
{
    namespace key = schema::key;
    event.setField(key::title, store::FieldValue(draft.title));
    event.setField(key::description, store::FieldValue(draft.description));
    event.setField(key::category, store::FieldValue(draft.category));
    // The three place keys are written together or not at all, so an edit without a place keeps
    // the stored name and coordinates as a pair.
    if (draft.place) {
        event.setField(key::location, store::FieldValue(draft.place->title));
        event.setField(key::latitude, store::FieldValue(draft.place->coordinate.latitude));
        event.setField(key::longitude, store::FieldValue(draft.place->coordinate.longitude));
    }
    // This changes the flag only; the access rights are set apart from it, by eventRights.
    event.setField(key::isPrivate, store::FieldValue(draft.isPrivate));
    if (draft.date)
        event.setField(key::date, store::FieldValue(std::chrono::time_point_cast<std::chrono::milliseconds>(*draft.date)));
    if (draft.photo)
        if (auto photo = photoFile(draft.photo))
            event.setField(key::image, *photo);
    // Unlike a missing date or photo, a missing capacity is written, as an empty value, so that an
    // edit can lift a limit set earlier.
    if (draft.capacity)
        event.setField(key::capacity, store::FieldValue(double(*draft.capacity)));
    else
        event.setField(key::capacity, std::optional<store::FieldValue>());
}

std::optional<int> eventCapacity(const store::Record& event)
{
    auto capacity = event.number(schema::key::capacity);
    if (!capacity)
        return std::nullopt;
    // The conversion drops any fraction: 12.0 gives 12, and 12.7 would give 12 too.
    return int(*capacity);
}

store::AccessRights eventRights(Visibility visibility, const std::string& creatorId, const std::vector<std::string>& readers)
{
    store::AccessRights rights;
    // For a public event `readers` is ignored, since everyone may read it already.
    rights.publicRead = visibility == Visibility::isPublic;
    rights.grant(creatorId, store::Access::readWrite);
    if (visibility == Visibility::isPrivate)
        for (const auto& reader : readers)
            rights.grant(reader, store::Access::read);
    return rights;
}

store::RecordPtr newJoinRecord(store::RecordStore& store, const std::string& eventId)
{
    auto record = store.newRecord(schema::joinEventClass);
    setCurrentUser(*record, store);
    record->setField(schema::key::eventId, store::FieldValue(eventId));
    return record;
}
