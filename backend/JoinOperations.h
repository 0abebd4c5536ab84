#pragma once

// The store operations on "JoinEvent" records: whether a user joined an event, joining,
// leaving, and the list of the events a user joined.
//
//   findJoins(store, me, eventId, [](auto joins) { ... empty: not joined ... });
//   joinEvent(store, eventId, [](base::Result<JoinOutcome> joined) { ... });
//   leaveEvent(store, me, eventId, [](const Deletions& left) { ... });
//
// A join is written only for an event that exists: joinEvent looks the event up first,
// and once more after the join is saved, in case its creator deleted it in between; the
// join is then deleted again, so no join to a deleted event is left behind.

#include "backend/EventPages.h"
#include "backend/RecordDeletion.h"
#include "base/Result.h"
#include "store/client/RecordStore.h"

#include <functional>
#include <memory>
#include <string>

// The join records of `userId` for `eventId` (the join state; leaving deletes them all).
store::RecordQuery joinStateQuery(const std::string& userId, const std::string& eventId);
void findJoins(store::RecordStore& store, const std::string& userId, const std::string& eventId,
    store::FindCompletion done);

// The current user joins `eventId` (backend/EventRecords, newJoinRecord).
enum class JoinOutcome { joined, eventGone };
void joinEvent(store::RecordStore& store, const std::string& eventId, std::function<void(base::Result<JoinOutcome>)> done);

// Deletes every join record of `userId` for `eventId`; other users' joins stay.
void leaveEvent(store::RecordStore& store, const std::string& userId, const std::string& eventId,
    DeletionsCompletion done);

// The events `userId` joined, in date order, each once.
std::shared_ptr<EventPages> joinedEventPages(store::RecordStore& store, const std::string& userId);
