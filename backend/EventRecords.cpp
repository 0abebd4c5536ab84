#include "backend/EventRecords.h"

#include "backend/PhotoUpload.h"
#include "backend/Schema.h"
#include "base/Log.h"
#include "store/client/StoredFile.h"
#include "store/client/UserAccount.h"

namespace {

void setCurrentUser(store::Record& record, store::RecordStore& store)
{
    if (auto user = store.currentUser())
        record.setField(schema::key::userId, store::FieldValue(user->objectId()));
}

}

store::RecordPtr newEventRecord(store::RecordStore& store, const EventDraft& draft)
{
    namespace key = schema::key;
    auto record = store.newRecord(schema::eventClass);
    setCurrentUser(*record, store);
    record->setField(key::title, store::FieldValue(draft.title));
    record->setField(key::description, store::FieldValue(draft.description));
    record->setField(key::category, store::FieldValue(draft.category));
    if (draft.place) {
        record->setField(key::location, store::FieldValue(draft.place->title));
        record->setField(key::latitude, store::FieldValue(draft.place->coordinate.latitude));
        record->setField(key::longitude, store::FieldValue(draft.place->coordinate.longitude));
    }
    record->setField(key::isPrivate, store::FieldValue(draft.isPrivate));
    if (draft.date)
        record->setField(key::date, store::FieldValue(std::chrono::time_point_cast<std::chrono::milliseconds>(*draft.date)));
    if (draft.isPrivate)
        if (auto user = store.currentUser())
            store.setRecordAccess(*record, eventRights(Visibility::isPrivate, user->objectId()));
    if (!draft.photo)
        return record;
    if (auto photo = photoFile(draft.photo))
        record->setField(key::image, *photo);
    return record;
}

store::AccessRights eventRights(Visibility visibility, const std::string& creatorId, const std::vector<std::string>& readers)
{
    store::AccessRights rights;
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
