#pragma once

// CancelledEvents: what the store remembers of a deleted event for a month, so that the
// calendars of the people who went to it or made it show it called off (STATUS:CANCELLED)
// instead of dropping it without a word. One row per event in `cancelled_event` (each
// engine's schema step "calendar-feeds-1"): the event's title, description, place, start,
// creator and read rights as they were, and when it was deleted.
//
//   CancelledEvents::remember(writes.sql(), eventRecord, clock.nowMilliseconds());  // RecordRules::removed
//   auto gone = CancelledEvents::since(sql, keptSince, userId, joinedIds);
//
// Remembering an event forgets every event deleted more than `keptFor` before it, so the
// table holds about a month of deletions.

#include "store/server/database/SqlSession.h"
#include "store/server/database/SqlTypes.h"
#include "store/server/records/StoredRecord.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "store/common/AccessRights.h"

namespace store::server::domain {

struct CancelledEvent {
    std::string eventId;
    std::string title;
    std::string description;
    std::string place;
    std::int64_t start = 0;       // milliseconds since 1970
    std::int64_t cancelledAt = 0; // milliseconds since 1970
    AccessRights rights;          // who could read the event
};

class CancelledEvents {
public:
    static constexpr std::chrono::days keptFor{30};

    static std::string table(const SqlTypes& types);

    // In the deleting write: `event` (an "Event" record with a date) is cancelled at `now`.
    static base::Result<void> remember(SqlSession& sql, const StoredRecord& event, std::int64_t now);
    // The events deleted at `since` or later that `userId` created or is among `joinedIds`.
    static base::Result<std::vector<CancelledEvent>> since(SqlSession& sql, std::int64_t since,
        const std::string& userId, const std::vector<std::string>& joinedIds);
};

}
