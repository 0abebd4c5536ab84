#pragma once

// The store operations on "ShareEvent" records: sharing an event with a user, the list of
// the events shared with a user, and removing the shares of one.
//
//   shareEvent(store, eventId, recipient->userId(), me, [](base::Result<void> shared) { ... });
//   auto shared = sharedEventPages(store, me);        // EventPages, in date order
//   deleteSharesOf(store, eventId, me, [](const Deletions& removed) { ... });
//
// The share record ("eventId" the shared event, "userId" the recipient, "currentUserId"
// the sharer, set in that order) has rights of its own, not the defaults: the sharer and
// the recipient may read and write it (so the recipient may delete it from their list),
// and nobody else may read it. Were share records readable by everyone, any account could
// list who shares which event with whom.
//
// Sharing a private event lets its recipient read it: the event's rights get the
// recipient's read grant first, then the share is written. When the grant cannot be
// saved nothing is written; when the share cannot be, the grant is taken back, so a
// failure leaves no half of a share behind. A public event is shared by its record alone.

#include "backend/EventPages.h"
#include "backend/RecordDeletion.h"
#include "store/client/Record.h"
#include "store/client/RecordStore.h"

#include <memory>
#include <string>

store::AccessRights shareRights(const std::string& sharerId, const std::string& recipientId);

store::RecordPtr newShareRecord(store::RecordStore& store, const std::string& eventId, const std::string& recipientId,
                                const std::string& sharerId);

// Shares the event `eventId` of `sharerId` (the current user) with `recipientId`. An event
// that no longer exists is an error ("This event no longer exists.").
void shareEvent(store::RecordStore& store, const std::string& eventId, const std::string& recipientId,
                const std::string& sharerId, store::DoneCompletion done);

// The shares of `eventId` addressed to `recipientId`.
store::RecordQuery sharesOfQuery(const std::string& eventId, const std::string& recipientId);
void deleteSharesOf(store::RecordStore& store, const std::string& eventId, const std::string& recipientId,
                    DeletionsCompletion done);

// The events shared with `userId`, in date order, each once however often it was shared.
std::shared_ptr<EventPages> sharedEventPages(store::RecordStore& store, const std::string& userId);
