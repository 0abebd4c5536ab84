#pragma once

// CalendarFeed: a person's calendar as the store holds it now, the events of their
// calendar feed (docs/api.md, "Calendar feed"): every event they created or joined and may
// read, and, marked cancelled, those of them deleted in the last 30 days
// (CancelledEvents). Read on one connection, so that the feed is one moment's state.
//
//   CalendarFeed feed(sql, dialect, "store.example.org");
//   auto events = feed.eventsOf(userId, clock.nowMilliseconds());
//
// An event's UID is "objectId@host" (store/calendar/CalendarEvent.h), the same as the
// app's "Add to calendar" writes, so a calendar that has both keeps one.

#include "store/server/database/SqlSession.h"
#include "store/server/records/RecordDialect.h"
#include "store/server/records/StoredRecord.h"

#include <cstdint>
#include <string>
#include <vector>

#include "base/Result.h"
#include "store/calendar/CalendarEvent.h"
#include "store/common/QueryDescription.h"

namespace store::server::domain {

class CalendarFeed {
public:
    CalendarFeed(SqlSession& sql, const RecordDialect& dialect, std::string host)
        : m_sql(sql), m_dialect(dialect), m_host(std::move(host)) {}

    base::Result<std::vector<calendar::CalendarEvent>> eventsOf(const std::string& userId, std::int64_t now);

private:
    // Every record `query` finds for `userId`, page by page in objectId order.
    base::Result<std::vector<StoredRecord>> allFound(QueryDescription query, const std::string& userId);
    base::Result<std::vector<std::string>> joinedEventIds(const std::string& userId);

    SqlSession& m_sql;
    const RecordDialect& m_dialect;
    std::string m_host;
};

}
