/*
 * Turns HTTP requests on an event's attendance into reads and writes of the record table, and
 * answers with the attendance that results. A read loads the event, checks that the caller may
 * read it and sums up its joins. Joins of the same event are queued under its lock name and
 * admitted as a group in one write; a leave is a write of its own under the same lock. After a
 * change the answer usually comes from a separate read, so its counts can already include what
 * others did since the commit.
 */
#include "store/server/domain/AttendanceRoutes.h"

#include "store/server/domain/AttendanceLedger.h"
#include "store/server/domain/AttendanceRules.h"
#include "store/server/domain/DomainNames.h"
#include "store/server/http/ErrorReply.h"

namespace store::server::domain {

namespace {

Response reply(const base::Result<Answered>& answered, std::string_view context)
{
    if (!answered)
        return errorReply(answered.error(), context);
    return Response::json(answered->status, attendanceToJson(answered->attendance));
}

}

Response AttendanceRoutes::show(const Request& request)
{
    return reply(summaryNow(request, 200), "attendance");
}

base::Result<Answered> AttendanceRoutes::summaryNow(const Request& request, int status)
{
    const std::string& eventId = request.parameter("eventId");
    return m_records.reading([&](SqlSession& sql, const RecordDialect& dialect) -> base::Result<Answered> {
        auto event = loadStoredRecord(sql, eventClass, eventId);
        if (!event)
            return event.error();
        // An event the caller may not read gets the same answer as a missing one, so the reply
        // does not reveal that it exists.
        if (!*event || !AccessRules::mayRead(rightsOf(**event), request.userId))
            return AttendanceRules::eventNotFound();
        auto attendance = AttendanceRules::summary(sql, dialect, **event, request.userId);
        if (!attendance)
            return attendance.error();
        return Answered{status, std::move(*attendance)};
    });
}

Response AttendanceRoutes::join(const Request& request)
{
    const std::string& eventId = request.parameter("eventId");
    // The joins of the event that wait together are one write under the event's lock. A
    // place taken in an event with a capacity is answered from its tally there and then;
    // any other answer is read after the write, beside other writes.
    auto lock = AttendanceRules::eventLock(eventId);
    // Lives on this request's stack while the group holds a pointer to it; whichever write handles
    // the group leaves the result in its answer.
    QueuedJoin mine{request.userId};
    m_joins.run(lock.name, mine, [&](const std::vector<QueuedJoin*>& group) {
        auto taken = m_records.write(
            lock, [&](RecordWrites& writes) { return AttendanceRules::admitTogether(writes, eventId, group); });
        // Nothing of a write that failed is kept: each of its joins fails with it.
        if (!taken)
            for (auto* join : group)
                join->answer = taken.error();
    });
    const auto& joined = mine.answer;
    if (!joined)
        return errorReply(joined.error(), "join event");
    // A standing is filled in when the write gave out a place under a capacity. A repeated join,
    // or one without a limit, carries just its status, 200 or 201, and the rest is read below.
    if (joined->attendance.joined)
        return reply(joined, "join event");
    return reply(summaryNow(request, joined->status), "join event");
}

Response AttendanceRoutes::leave(const Request& request)
{
    const std::string& eventId = request.parameter("eventId");
    const std::string& me = *request.userId;
    auto left = m_records.write(AttendanceRules::eventLock(eventId), [&](RecordWrites& writes) -> base::Result<bool> {
        // The event first, as every write of its joins takes it.
        auto event = writes.load(eventClass, eventId, RowLock::untilCommit);
        // A missing event is no error here: the loop still removes the caller's joins of it.
        if (!event)
            return event.error();
        auto mine = AttendanceLedger(writes.sql(), writes.dialect()).joinsOf(eventId, me);
        if (!mine)
            return mine.error();
        for (const auto& join : *mine) {
            auto stored = writes.load(joinClass, join.objectId, RowLock::untilCommit);
            if (!stored)
                return stored.error();
            if (!*stored)
                continue;
            if (auto writable = checkWritable(**stored, request.userId); !writable)
                return writable.error();
            if (auto removed = writes.remove(joinClass, **stored, request.userId); !removed)
                return removed.error();
        }
        // Tells whether the caller may still see the event. When not, the answer is an empty
        // attendance with 200, where summaryNow would give 404 although the leave succeeded.
        return *event && AccessRules::mayRead(rightsOf(**event), request.userId);
    });
    if (!left)
        return errorReply(left.error(), "leave event");
    if (!*left)
        return reply(Answered{}, "leave event");
    return reply(summaryNow(request, 200), "leave event");
}

}
