#pragma once

// The record that shares one event with one user ("ShareEvent"): "eventId" the shared
// event, "userId" the recipient, "currentUserId" the sharer, set in that order.
//
//   auto share = newShareRecord(store, event->eventId(), recipient->userId(), me->objectId());
//   store.saveRecord(share, done);
//
// Its rights are its own, not the defaults: the sharer and the recipient may read and
// write it (so the recipient may delete it from their list), and nobody else may read it.
// Only the recipient's list reads share records; were they readable by everyone, any
// account could list who shares which event with whom.

#include "store/client/Record.h"
#include "store/client/RecordStore.h"

#include <string>

store::AccessRights shareRights(const std::string& sharerId, const std::string& recipientId);

store::RecordPtr newShareRecord(store::RecordStore& store, const std::string& eventId, const std::string& recipientId,
                                const std::string& sharerId);
