#pragma once

// AttendanceRoutes: the HTTP face of an event's attendance (docs/api.md):
//
//   GET    /events/{eventId}/attendance   how many go and wait, and how the caller stands
//   PUT    /events/{eventId}/attendance   the caller joins: 201, or 200 when they had
//   DELETE /events/{eventId}/attendance   the caller leaves: every join of theirs goes
//
// Each answers the event's attendance after it (store/common/Attendance.h), read once the
// change committed. A leave is one transaction under the event's row lock, and so are the
// joins of an event that wait together (AttendanceRules::admitTogether), with the rules
// the generic record routes apply to "JoinEvent" records (AttendanceRules.h); PUT is
// idempotent, so a join sent twice takes one place. An event that does not exist, or that the caller may not
// read, is 404 event_not_found, except on DELETE: leaving a deleted event still takes the
// caller's joins away.

#include "store/server/http/HttpTypes.h"
#include "store/server/records/RecordTable.h"

#include "store/server/database/QueuedGroups.h"
#include "store/server/domain/Answered.h"
#include "store/server/domain/AttendanceRules.h"

namespace store::server::domain {

class AttendanceRoutes {
public:
    explicit AttendanceRoutes(RecordTable& records) : m_records(records) {}

    Response show(const Request& request);
    Response join(const Request& request);
    Response leave(const Request& request);

private:
    // The event's attendance as the caller stands, as the store holds it now.
    base::Result<Answered> summaryNow(const Request& request, int status);

    RecordTable& m_records;
    QueuedGroups<QueuedJoin> m_joins;
};

}
