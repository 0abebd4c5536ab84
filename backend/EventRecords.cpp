#include "backend/EventRecords.h"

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
    if (!draft.photo)
        return record;
    auto jpeg = draft.photo->jpegData(0.0);
    if (jpeg)
        record->setField(key::image, store::makeStoredFile(schema::imageFileName, std::move(*jpeg)));
    else
        base::log("Error: the photo could not be encoded: " + jpeg.error().message);
    return record;
}

store::RecordPtr newJoinRecord(store::RecordStore& store, const std::string& eventId)
{
    auto record = store.newRecord(schema::joinEventClass);
    setCurrentUser(*record, store);
    record->setField(schema::key::eventId, store::FieldValue(eventId));
    return record;
}
