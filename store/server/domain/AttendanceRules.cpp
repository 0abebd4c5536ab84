#include "store/server/domain/AttendanceRules.h"

#include "store/server/domain/AttendanceLedger.h"
#include "store/server/domain/DomainNames.h"
#include "store/server/domain/EventCapacity.h"

namespace store::server::domain {

namespace {

std::optional<std::string> textOf(const FieldMap& fields, const char* fieldKey)
{
    auto found = fields.find(fieldKey);
    if (found == fields.end())
        return std::nullopt;
    const auto* text = std::get_if<std::string>(&found->second);
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

// An event's stored capacity; one that does not read (stored before the rule) is none.
std::optional<int> capacityOfEvent(const StoredRecord& event)
{
    auto capacity = eventCapacity(fieldsOf(event));
    return capacity ? *capacity : std::nullopt;
}

base::Result<void> checkOwnPlace(const FieldMap& fields, const AccessRules::Caller& caller)
{
    if (!caller)
        return base::Error{base::ErrorCode::unauthenticated, "session_required", "Please log in first."};
    if (textOf(fields, key::userId) != *caller)
        return base::Error{base::ErrorCode::permissionDenied, "not_own_join",
            "A place is taken by the person who joins: the join's \"userId\" must be your own."};
    return {};
}

std::optional<FieldValue> fieldOf(const FieldMap& fields, const char* fieldKey)
{
    auto found = fields.find(fieldKey);
    return found == fields.end() ? std::nullopt : std::optional<FieldValue>(found->second);
}

}

base::Error AttendanceRules::eventNotFound()
{
    return {base::ErrorCode::notFound, "event_not_found", "This event no longer exists."};
}

std::optional<std::string> AttendanceRules::eventOfJoin(const FieldMap& fields)
{
    return textOf(fields, key::eventId);
}

base::Result<std::optional<StoredRecord>> AttendanceRules::joinableEvent(RecordWrites& writes,
    const std::string& eventId, const AccessRules::Caller& caller)
{
    auto event = writes.load(eventClass, eventId, RowLock::untilCommit);
    if (!event)
        return event.error();
    if (*event && !AccessRules::mayRead(rightsOf(**event), caller))
        return std::optional<StoredRecord>();
    return event;
}

base::Result<void> AttendanceRules::admit(RecordWrite& write, FieldMap& fields)
{
    // Whatever the client sent for them, the store decides these.
    fields.erase(key::status);
    fields.erase(key::arrival);
    auto eventId = eventOfJoin(fields);
    if (!eventId)
        return {};
    auto event = write.writes.load(eventClass, *eventId, RowLock::untilCommit);
    if (!event)
        return event.error();
    auto capacity = *event ? capacityOfEvent(**event) : std::nullopt;
    // A join of no event, or of an event without a limit, is stored as the client wrote it.
    if (!capacity)
        return {};
    if (!AccessRules::mayRead(rightsOf(**event), write.caller))
        return eventNotFound();
    if (auto own = checkOwnPlace(fields, write.caller); !own)
        return own;
    AttendanceLedger ledger(write.writes.sql(), write.writes.dialect());
    auto earlier = ledger.joinsOf(*eventId, *write.caller);
    if (!earlier)
        return earlier.error();
    if (!earlier->empty())
        return base::Error{base::ErrorCode::conflict, "already_joined", "You have already joined this event."};
    auto going = ledger.goingCount(*eventId);
    if (!going)
        return going.error();
    auto arrival = ledger.nextArrival(*eventId);
    if (!arrival)
        return arrival.error();
    fields[key::status] = std::string(*going >= *capacity ? attendance::status::waiting : attendance::status::going);
    fields[key::arrival] = *arrival;
    return {};
}

base::Result<void> AttendanceRules::lockEventOfJoin(RecordWrites& writes, const std::string& joinObjectId)
{
    auto join = writes.load(joinClass, joinObjectId);
    if (!join)
        return join.error();
    if (!*join)
        return {};
    if (auto eventId = eventOfJoin(fieldsOf(**join)))
        if (auto locked = writes.load(eventClass, *eventId, RowLock::untilCommit); !locked)
            return locked.error();
    return {};
}

base::Result<void> AttendanceRules::checkJoinChange(RecordWrites& writes, const FieldMap& stored,
    const FieldMap& fields)
{
    auto refused = [] {
        return base::Error{base::ErrorCode::invalidArgument, "join_kept_by_store",
            "A join's event, person, status and arrival are the store's: leave the event and join it again instead."};
    };
    for (const char* kept : {key::status, key::arrival})
        if (fieldOf(stored, kept) != fieldOf(fields, kept))
            return refused();
    if (fieldOf(stored, key::eventId) == fieldOf(fields, key::eventId)
        && fieldOf(stored, key::userId) == fieldOf(fields, key::userId))
        return {};
    // A join may move only between events that count no places.
    for (const FieldMap* join : {&stored, &fields}) {
        auto eventId = eventOfJoin(*join);
        if (!eventId)
            continue;
        auto event = writes.load(eventClass, *eventId);
        if (!event)
            return event.error();
        if (*event && capacityOfEvent(**event))
            return refused();
    }
    return {};
}

base::Result<void> AttendanceRules::fillPlaces(RecordWrites& writes, const std::string& eventId)
{
    auto event = writes.load(eventClass, eventId, RowLock::untilCommit);
    if (!event)
        return event.error();
    if (!*event)
        return {};
    auto capacity = capacityOfEvent(**event);
    AttendanceLedger ledger(writes.sql(), writes.dialect());
    for (;;) {
        if (capacity) {
            auto going = ledger.goingCount(eventId);
            if (!going)
                return going.error();
            if (*going >= *capacity)
                return {};
        }
        auto next = ledger.firstWaiting(eventId);
        if (!next)
            return next.error();
        if (!*next)
            return {};
        auto join = writes.load(joinClass, **next, RowLock::untilCommit);
        if (!join)
            return join.error();
        if (!*join)
            return {};
        FieldChanges promoted{{key::status, FieldValue(std::string(attendance::status::going))}};
        if (auto done = writes.setFields(joinClass, **join, promoted); !done)
            return done.error();
    }
}

base::Result<Attendance> AttendanceRules::summary(SqlSession& sql, const RecordDialect& dialect,
    const StoredRecord& event, const AccessRules::Caller& caller)
{
    AttendanceLedger ledger(sql, dialect);
    Attendance attendance;
    attendance.capacity = capacityOfEvent(event);
    auto going = ledger.goingCount(event.objectId);
    if (!going)
        return going.error();
    attendance.going = *going;
    auto waiting = ledger.waitingCount(event.objectId);
    if (!waiting)
        return waiting.error();
    attendance.waiting = *waiting;
    if (!caller)
        return attendance;
    auto mine = ledger.joinsOf(event.objectId, *caller);
    if (!mine)
        return mine.error();
    if (mine->empty())
        return attendance;
    const LedgerJoin& first = mine->front();
    JoinStanding standing{first.objectId, first.status, first.arrival, std::nullopt};
    if (first.status == JoinStatus::waiting) {
        auto ahead = ledger.waitingBefore(event.objectId, first.arrival.value_or(0));
        if (!ahead)
            return ahead.error();
        standing.position = *ahead + 1;
    }
    attendance.joined = std::move(standing);
    return attendance;
}

}
