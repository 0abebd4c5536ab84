/*
 * Builds a share record in memory, with its three ids and its own access rights, and leaves saving
 * it to the caller.
 */
#include "backend/ShareRecord.h"

#include "backend/Schema.h"

store::AccessRights shareRights(const std::string& sharerId, const std::string& recipientId)
{
    store::AccessRights rights;
    rights.publicRead = false;
    rights.publicWrite = false;
    rights.grant(sharerId, store::Access::readWrite);
    rights.grant(recipientId, store::Access::readWrite);
    return rights;
}

store::RecordPtr newShareRecord(store::RecordStore& store, const std::string& eventId, const std::string& recipientId,
                                const std::string& sharerId)
{
    auto share = store.newRecord(schema::shareEventClass);
    share->setField(schema::key::eventId, store::FieldValue(eventId));
    share->setField(schema::key::userId, store::FieldValue(recipientId));
    share->setField(schema::key::currentUserId, store::FieldValue(sharerId));
    // The rights are set before the record is handed out, so the caller's first save already
    // carries them instead of the store's defaults.
    store.setRecordAccess(*share, shareRights(sharerId, recipientId));
    return share;
}
