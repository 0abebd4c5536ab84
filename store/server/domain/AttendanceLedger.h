#pragma once

// AttendanceLedger: what the join records of one event say, read from their class table
// by its indexes (records/ClassLayout.cpp declares (eventId, userId) and (eventId, status,
// arrival)), on whatever session the caller holds: a write's, so that what it counts is
// what the write then changes, or a read's. Counting reads every join of the event: an
// event with a capacity is counted once, then kept by its AttendanceTally.
//
//   AttendanceLedger ledger(writes.sql(), writes.dialect());
//   auto going = ledger.goingCount(eventId);          // people with a place
//   auto next = ledger.firstWaiting(eventId);         // objectId of the first in line, or none
//
// A join counts as going unless its status is "waiting" (a join of an event without a
// capacity has no status: it took its place when it was made). People are counted, not records: a second join of
// one person takes no second place. A join without a "userId" is nobody's and counts for
// nothing.

#include "store/server/database/SqlSession.h"
#include "store/server/records/RecordDialect.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Result.h"
#include "store/common/Attendance.h"

namespace store::server::domain {

// One join of the caller's, as the ledger reads it.
struct LedgerJoin {
    std::string objectId;
    JoinStatus status = JoinStatus::going;
    std::optional<double> arrival;
};

class AttendanceLedger {
public:
    AttendanceLedger(SqlSession& sql, const RecordDialect& dialect) : m_sql(sql), m_dialect(dialect) {}

    base::Result<int> goingCount(const std::string& eventId);
    base::Result<int> waitingCount(const std::string& eventId);
    // The arrival the next join gets: one past the highest so far.
    base::Result<double> nextArrival(const std::string& eventId);
    // The objectId of the waiting join that arrived first.
    base::Result<std::optional<std::string>> firstWaiting(const std::string& eventId);
    // `userId`'s joins of the event, first arrived first.
    base::Result<std::vector<LedgerJoin>> joinsOf(const std::string& eventId, const std::string& userId);
    // Which of `userIds` hold a join of the event already, in one statement.
    base::Result<std::set<std::string>> whoJoined(const std::string& eventId, const std::vector<std::string>& userIds);
    // How many wait ahead of a join that arrived at `arrival`.
    base::Result<int> waitingBefore(const std::string& eventId, double arrival);

private:
    enum class WithRecord { no, yes };

    // The join table `c`'s rows of the event, as the indexes find them (with their record
    // rows `r`, for their objectIds).
    SqlText ofEvent(const std::string& select, const std::string& eventId, WithRecord withRecord = WithRecord::no) const;
    void andWaiting(SqlText& sql) const;
    base::Result<int> count(const SqlText& sql);

    SqlSession& m_sql;
    const RecordDialect& m_dialect;
};

}
