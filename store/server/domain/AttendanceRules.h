#pragma once

// AttendanceRules: the capacity of events and their waitlists, decided inside the
// transaction of each write that changes them, whatever route or client makes it.
//
// A join of an event (a "JoinEvent" record naming it by a text "eventId") is admitted
// under the event's row lock, so that the joins of one event are taken one after the
// other on every engine. On an event with a capacity it gets the status "going" while a
// place is free, else "waiting", and its "arrival", one past the event's last; a place is
// taken by a person, so the join must be the caller's own ("userId"), of an event they
// may read, and a second join of one person is refused. A client never sets either: what
// it sends for them is dropped. A join of an event without a capacity, or of none, is
// stored as the client wrote it, as it always was, and counts as going.
//
// When places free up (a join deleted, a capacity raised or removed) the first waiting,
// by arrival, become going at once, in the same transaction, until the places are taken.
// Lowering a capacity below the people going keeps them going; new joins wait until
// enough have left.
//
// A join's status and arrival are the store's, and so are its event and person while
// either event it would belong to has a capacity: an update may send them unchanged (a
// client saves back what it read) but not change them.
//
//   AttendanceRules::admit(write, fields);                  // RecordRules::creating
//   AttendanceRules::admitTogether(writes, eventId, joins); // the attendance route's joins
//   AttendanceRules::lockEventOfJoin(writes, joinId);       // before a join changes or goes
//   AttendanceRules::joinRemoved(writes, join);             // RecordRules::removed
//   AttendanceRules::fillPlaces(writes, eventId);           // places freed
//   auto standing = AttendanceRules::summary(sql, dialect, event, caller);
//
// The counts of an event with a capacity are its AttendanceTally, changed by each of
// these in the same transaction; the waitlist's order is its joins' arrivals.
//
// Refusals, on an event with a capacity: 404 event_not_found ("This event no longer
// exists.": one the caller may not read), 401 session_required, 403 not_own_join, 409
// already_joined; and 400 join_kept_by_store.

#include "store/server/database/Database.h"
#include "store/server/domain/AttendanceLedger.h"
#include "store/server/domain/Answered.h"
#include "store/server/records/RecordRules.h"
#include "store/server/records/RecordWrites.h"

#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "store/common/Attendance.h"
#include "store/common/FieldValue.h"

namespace store::server::domain {

// One person's join of an event, among the joins of it taken together, and its answer:
// 201 with the attendance (taken), 200 with none (they had joined; the route reads it),
// or why not.
struct QueuedJoin {
    AccessRules::Caller caller;
    base::Result<Answered> answer = base::Error{base::ErrorCode::internal, "database_error", "the join was not taken"};
};

class AttendanceRules {
public:
    // The event a join's fields name, if any.
    static std::optional<std::string> eventOfJoin(const FieldMap& fields);
    // The event's capacity; none without a limit.
    static std::optional<int> capacityOf(const StoredRecord& event);

    static base::Result<void> admit(RecordWrite& write, FieldMap& fields);
    // The joins of one event that came together, taken one after the other in their order
    // under the event's lock, as admit() takes each: on an event with a capacity with one
    // count of its tally and one look for the people's earlier joins between them. Each
    // join's answer is set; an error undoes them all.
    static base::Result<void> admitTogether(RecordWrites& writes, const std::string& eventId,
        const std::vector<QueuedJoin*>& joins);
    // The rights of a person's join: everyone reads it, its person changes it.
    static AccessRights joinRights(const std::string& userId);
    static base::Result<void> lockEventOfJoin(RecordWrites& writes, const std::string& joinObjectId);
    static base::Result<void> checkJoinChange(RecordWrites& writes, const FieldMap& stored, const FieldMap& fields);
    static base::Result<void> joinRemoved(RecordWrites& writes, const StoredRecord& join);
    static base::Result<void> fillPlaces(RecordWrites& writes, const std::string& eventId);

    // What the writes of an event's joins lock first, named for the database, so that the
    // joins of a crowd commit together (Database.h).
    static SharedLock eventLock(const std::string& eventId);
    // The event's attendance as `caller` stands, on any session.
    static base::Result<Attendance> summary(SqlSession& sql, const RecordDialect& dialect, const StoredRecord& event,
        const AccessRules::Caller& caller);
    // How the join stands: its status, arrival, and while waiting its place in line.
    static base::Result<JoinStanding> standingOf(SqlSession& sql, const RecordDialect& dialect,
        const std::string& eventId, const LedgerJoin& join);

    static base::Error eventNotFound();
    static base::Error alreadyJoined();
};

}
