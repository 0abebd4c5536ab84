#include "store/server/domain/AttendanceRoutes.h"

#include "store/server/domain/AttendanceLedger.h"
#include "store/server/domain/AttendanceRules.h"
#include "store/server/domain/DomainNames.h"
#include "store/server/http/ErrorReply.h"

namespace store::server::domain {

namespace {

// What the handlers answer: the attendance, or the refusal.
struct Answered {
    int status = 200;
    Attendance attendance;
};

Response reply(const base::Result<Answered>& answered, std::string_view context)
{
    if (!answered)
        return errorReply(answered.error(), context);
    return Response::json(answered->status, attendanceToJson(answered->attendance));
}

AccessRights joinRights(const std::string& userId)
{
    AccessRights rights;
    rights.publicRead = true;
    rights.grant(userId, Access::readWrite);
    return rights;
}

}

Response AttendanceRoutes::show(const Request& request)
{
    const std::string& eventId = request.parameter("eventId");
    auto answered = m_records.reading([&](SqlSession& sql, const RecordDialect& dialect) -> base::Result<Answered> {
        auto event = loadStoredRecord(sql, eventClass, eventId);
        if (!event)
            return event.error();
        if (!*event || !AccessRules::mayRead(rightsOf(**event), request.userId))
            return AttendanceRules::eventNotFound();
        auto attendance = AttendanceRules::summary(sql, dialect, **event, request.userId);
        if (!attendance)
            return attendance.error();
        return Answered{200, std::move(*attendance)};
    });
    return reply(answered, "attendance");
}

Response AttendanceRoutes::join(const Request& request)
{
    const std::string& eventId = request.parameter("eventId");
    const std::string& me = *request.userId;
    auto answered = m_records.write([&](RecordWrites& writes) -> base::Result<Answered> {
        auto event = AttendanceRules::joinableEvent(writes, eventId, request.userId);
        if (!event)
            return event.error();
        if (!*event)
            return AttendanceRules::eventNotFound();
        auto earlier = AttendanceLedger(writes.sql(), writes.dialect()).joinsOf(eventId, me);
        if (!earlier)
            return earlier.error();
        int status = 200;
        if (earlier->empty()) {
            FieldMap fields{{key::userId, me}, {key::eventId, eventId}};
            if (auto joined = writes.create(joinClass, std::move(fields), joinRights(me), request.userId); !joined)
                return joined.error();
            status = 201;
        }
        auto attendance = AttendanceRules::summary(writes.sql(), writes.dialect(), **event, request.userId);
        if (!attendance)
            return attendance.error();
        return Answered{status, std::move(*attendance)};
    });
    return reply(answered, "join event");
}

Response AttendanceRoutes::leave(const Request& request)
{
    const std::string& eventId = request.parameter("eventId");
    const std::string& me = *request.userId;
    auto answered = m_records.write([&](RecordWrites& writes) -> base::Result<Answered> {
        // The event first, as every write of its joins takes it.
        auto event = writes.load(eventClass, eventId, RowLock::untilCommit);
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
        if (!*event || !AccessRules::mayRead(rightsOf(**event), request.userId))
            return Answered{};
        auto attendance = AttendanceRules::summary(writes.sql(), writes.dialect(), **event, request.userId);
        if (!attendance)
            return attendance.error();
        return Answered{200, std::move(*attendance)};
    });
    return reply(answered, "leave event");
}

}
