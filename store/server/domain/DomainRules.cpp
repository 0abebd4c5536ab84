/*
 * Hands each write of a governed record to the rules of its class, EventRules for events and
 * AttendanceRules for joins. The checks in creating and updating can refuse a write, while updated
 * and removed carry out what follows from one: notices, freed places, the tally and the memory of
 * a deleted event. Steps run in order and the first error is returned at once, so the later ones
 * are skipped.
 */
#include "store/server/domain/DomainRules.h"

#include "store/server/domain/AttendanceRules.h"
#include "store/server/domain/AttendanceTally.h"
#include "store/server/domain/CancelledEvents.h"
#include "store/server/domain/DomainNames.h"
#include "store/server/domain/EventRules.h"
#include "store/server/domain/PendingNotices.h"

namespace store::server::domain {

namespace {

bool isEvent(const RecordWrite& write)
{
    return write.className == eventClass;
}

}

bool DomainRules::governs(const std::string& className) const
{
    // The hooks below test only for events and treat every other class as a join, so a class added
    // here needs its own branch in each of them.
    return className == eventClass || className == joinClass;
}

base::Result<void> DomainRules::creating(RecordWrite& write, FieldMap& fields)
{
    return isEvent(write) ? EventRules::checkNew(fields) : AttendanceRules::admit(write, fields);
}

base::Result<void> DomainRules::loading(RecordWrite& write, const std::string& objectId)
{
    // An event's own write locks its row first; a join's locks its event's before its own.
    return isEvent(write) ? base::Result<void>{} : AttendanceRules::lockEventOfJoin(write.writes, objectId);
}

base::Result<void> DomainRules::updating(RecordWrite& write, const StoredRecord& record, const FieldMap& fields)
{
    if (isEvent(write))
        return EventRules::checkChange(fieldsOf(record), fields, write.caller);
    return AttendanceRules::checkJoinChange(write.writes, fieldsOf(record), fields);
}

base::Result<void> DomainRules::updated(RecordWrite& write, const StoredRecord& record, const FieldMap& fields)
{
    if (!isEvent(write))
        return {};
    FieldMap before = fieldsOf(record);
    // `record` still has the fields from before the change and `fields` the new ones. A change
    // that tellsOf counts becomes a notice with a time; any other goes to eventEdited, which gets
    // neither caller nor time.
    auto noticed = PendingNotices::tellsOf(before, fields)
        ? PendingNotices::eventChanged(write.writes, record, fields, write.caller, m_noticeClock.now())
        : PendingNotices::eventEdited(write.writes.sql(), record.objectId, fields);
    if (!noticed)
        return noticed;
    // Capacity going from 10 to 12, or from 10 to no limit, goes on to fillPlaces; an edit of the
    // title alone stops here.
    if (!EventRules::changesCapacity(before, fields))
        return {};
    return AttendanceRules::fillPlaces(write.writes, record.objectId);
}

base::Result<void> DomainRules::removed(RecordWrite& write, const StoredRecord& record)
{
    if (!isEvent(write))
        return AttendanceRules::joinRemoved(write.writes, record);
    if (auto noticed = PendingNotices::eventCancelled(write.writes, record, write.caller, m_noticeClock.now()); !noticed)
        return noticed;
    if (auto dropped = AttendanceTally::drop(write.writes.sql(), record.objectId); !dropped)
        return dropped;
    // Stamped by the shifted domain clock, while the notice above goes by the notices' clock, so
    // the two times can differ.
    return CancelledEvents::remember(write.writes.sql(), record, m_clock.nowMilliseconds());
}

}
