/*
 * Builds share records and saves them, first widening the event's rights when the event is
 * private. shareEvent looks the event up and picks the path: a public event takes one save, a
 * private one goes through grantThenShare and then writeShare, which undoes the grant if the share
 * cannot be saved. Each step starts the next from its callback, and the caller's completion runs
 * at the end of whichever branch is taken. The callbacks hold the store by reference, so it must
 * outlive the pending operations.
 */
#include "backend/ShareOperations.h"

#include "backend/EventOperations.h"
#include "backend/Schema.h"
#include "base/Log.h"

#include "kit/Localization.h"

namespace key = schema::key;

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
    share->setField(key::eventId, store::FieldValue(eventId));
    share->setField(key::userId, store::FieldValue(recipientId));
    share->setField(key::currentUserId, store::FieldValue(sharerId));
    store.setRecordAccess(*share, shareRights(sharerId, recipientId));
    return share;
}

namespace {

base::Error eventGone()
{
    return {base::ErrorCode::notFound, "event_gone", kit::localized("ShareOperations", "This event no longer exists.")};
}

// Writes the share; a grant made for it is taken back when that fails.
void writeShare(store::RecordStore& store, store::RecordPtr share, store::RecordPtr event,
    std::optional<store::AccessRights> rightsBefore, store::DoneCompletion done)
{
    // An empty rightsBefore means that no grant was made for this share: there is nothing to undo,
    // and the result goes to the caller as it is, success or failure.
    store.saveRecord(share, [&store, event, rightsBefore, done = std::move(done)](base::Result<void> saved) {
        if (saved || !rightsBefore) {
            done(saved);
            return;
        }
        store.setRecordAccess(*event, *rightsBefore);
        // The caller gets the share's error whether or not the rights could be restored; a failure
        // to restore is only logged.
        store.saveRecord(event, [error = saved.error(), done](base::Result<void> restored) {
            if (!restored)
                base::log("A read grant of an unshared event stays: " + restored.error().message);
            done(error);
        });
    });
}

// Grants `recipientId` read access to the private `event`, then writes the share.
void grantThenShare(store::RecordStore& store, store::RecordPtr event, store::RecordPtr share,
    const std::string& recipientId, store::DoneCompletion done)
{
    auto before = event->accessRights().value_or(store::AccessRights{});
    // A recipient who can already read the event, perhaps through an earlier share, must keep that
    // access if this share fails, so nullopt tells writeShare not to roll back.
    if (before.canRead(recipientId)) {
        writeShare(store, share, event, std::nullopt, std::move(done));
        return;
    }
    // The grant goes into a copy, because `before` is what writeShare puts back.
    auto granted = before;
    granted.grant(recipientId, store::Access::read);
    store.setRecordAccess(*event, granted);
    store.saveRecord(event, [&store, event, share, before, done = std::move(done)](base::Result<void> saved) {
        if (!saved) {
            done(saved);
            return;
        }
        writeShare(store, share, event, before, done);
    });
}

}

void shareEvent(store::RecordStore& store, const std::string& eventId, const std::string& recipientId,
                const std::string& sharerId, store::DoneCompletion done)
{
    auto share = newShareRecord(store, eventId, recipientId, sharerId);
    findEvent(store, eventId, [&store, share, recipientId, done = std::move(done)](base::Result<store::RecordPtr> event) {
        if (!event) {
            done(event.error());
            return;
        }
        // A successful lookup can still carry a null record, which means the event is gone; the
        // branch above handles a lookup that itself failed.
        if (!*event) {
            done(eventGone());
            return;
        }
        // An event without an isPrivate value counts as public.
        if ((*event)->boolean(key::isPrivate).value_or(false))
            grantThenShare(store, *event, share, recipientId, done);
        else
            store.saveRecord(share, done);
    });
}

store::RecordQuery sharesOfQuery(const std::string& eventId, const std::string& recipientId)
{
    return store::RecordQuery(schema::shareEventClass).equals(key::eventId, eventId).equals(key::userId, recipientId);
}

void deleteSharesOf(store::RecordStore& store, const std::string& eventId, const std::string& recipientId,
                    DeletionsCompletion done)
{
    deleteFound(store, sharesOfQuery(eventId, recipientId), std::move(done));
}

std::shared_ptr<EventPages> sharedEventPages(store::RecordStore& store, const std::string& userId)
{
    return EventPages::linkedBy(store, schema::shareEventClass, userId);
}
