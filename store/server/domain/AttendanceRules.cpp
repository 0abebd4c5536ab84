/*
 * Decides who gets a place in an event, who waits, and who moves up when a place comes free. For
 * an event with a capacity, a tally of going, waiting and last arrival is kept beside the joins,
 * and a change to one must be saved with the other in the same write. Writes that change the tally
 * first load the event with a row lock held until commit, so two of them cannot give out the same
 * place. An event without a capacity keeps no tally, and its joins are counted when asked for.
 */
#include "store/server/domain/AttendanceRules.h"

#include "store/server/domain/AttendanceLedger.h"
#include "store/server/domain/AttendanceTally.h"
#include "store/server/domain/DomainNames.h"
#include "store/server/domain/EventCapacity.h"

namespace store::server::domain {

namespace {

// A field that is absent and one that holds something other than text both give none.
std::optional<std::string> textOf(const FieldMap& fields, const char* fieldKey)
{
    auto found = fields.find(fieldKey);
    if (found == fields.end())
        return std::nullopt;
    const auto* text = std::get_if<std::string>(&found->second);
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::optional<int> capacityOfEvent(const StoredRecord& event)
{
    return AttendanceRules::capacityOf(event);
}

base::Error sessionRequired()
{
    return {base::ErrorCode::unauthenticated, "session_required", "Please log in first."};
}

base::Result<void> checkOwnPlace(const FieldMap& fields, const AccessRules::Caller& caller)
{
    if (!caller)
        return sessionRequired();
    // A join without a text "userId" gives none, which differs from any caller, so it is refused
    // too.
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

std::optional<int> AttendanceRules::capacityOf(const StoredRecord& event)
{
    // One that does not read (stored before the rule) is none.
    auto capacity = eventCapacity(fieldsOf(event));
    return capacity ? *capacity : std::nullopt;
}

base::Error AttendanceRules::eventNotFound()
{
    return {base::ErrorCode::notFound, "event_not_found", "This event no longer exists."};
}

SharedLock AttendanceRules::eventLock(const std::string& eventId)
{
    // The class name leads, so a record of another class with the same id gives a different lock
    // name.
    return {std::string(eventClass) + ":" + eventId};
}

std::optional<std::string> AttendanceRules::eventOfJoin(const FieldMap& fields)
{
    return textOf(fields, key::eventId);
}

// Prepares one join record before it is stored: it checks the caller, counts them into the tally
// and writes status and arrival into `fields`. The tally is saved here, so the record must be
// stored in the same write or the counts would run ahead of the joins.
base::Result<void> AttendanceRules::admit(RecordWrite& write, FieldMap& fields)
{
    // Whatever the client sent for them, the store decides these.
    fields.erase(key::status);
    fields.erase(key::arrival);
    auto eventId = eventOfJoin(fields);
    if (!eventId)
        return {};
    // Held until commit, so another join of the event cannot read the tally between the check for
    // a free place and the save.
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
    auto earlier = AttendanceLedger(write.writes.sql(), write.writes.dialect()).joinsOf(*eventId, *write.caller);
    if (!earlier)
        return earlier.error();
    if (!earlier->empty())
        return alreadyJoined();
    auto tally = AttendanceTally::of(write.writes, *eventId);
    if (!tally)
        return tally.error();
    // Looks at the places alone and not at who waits, which is fair as long as fillPlaces has
    // handed freed places to the line first. With capacity 10 and 9 going, this join makes it 10;
    // the next one finds 10 < 10 false and waits.
    bool placeFree = tally->going < *capacity;
    (placeFree ? tally->going : tally->waiting) += 1;
    tally->lastArrival += 1;
    if (auto saved = AttendanceTally::save(write.writes.sql(), *eventId, *tally); !saved)
        return saved;
    fields[key::status] = std::string(placeFree ? attendance::status::going : attendance::status::waiting);
    fields[key::arrival] = tally->lastArrival;
    return {};
}

// Others may read the join, while the write grant goes to the person who joined, which is what
// lets them remove it when they leave.
AccessRights AttendanceRules::joinRights(const std::string& userId)
{
    AccessRights rights;
    rights.publicRead = true;
    rights.grant(userId, Access::readWrite);
    return rights;
}

namespace {

// A join of an event without a limit: any record of the person's, and a new one only when
// they hold none.
base::Result<void> joinWithoutLimit(RecordWrites& writes, const std::string& eventId, QueuedJoin& join)
{
    const std::string& me = *join.caller;
    auto earlier = AttendanceLedger(writes.sql(), writes.dialect()).joinsOf(eventId, me);
    if (!earlier)
        return earlier.error();
    if (!earlier->empty()) {
        join.answer = Answered{200, {}};
        return {};
    }
    // Without a status the join counts as going, and without an arrival it takes no number in a
    // line.
    FieldMap fields{{key::userId, me}, {key::eventId, eventId}};
    auto made = writes.create(joinClass, std::move(fields), AttendanceRules::joinRights(me), join.caller);
    if (!made)
        return made.error();
    join.answer = Answered{201, {}};
    return {};
}

}

// Admits a group of joins of one event in a single write, in the order of `joins`. What is wrong
// with one person's request goes into that join's answer and the others carry on; a returned error
// means the store failed and fails the whole group.
base::Result<void> AttendanceRules::admitTogether(RecordWrites& writes, const std::string& eventId,
    const std::vector<QueuedJoin*>& joins)
{
    auto event = writes.load(eventClass, eventId, RowLock::untilCommit);
    if (!event)
        return event.error();
    std::vector<QueuedJoin*> readers;
    for (auto* join : joins) {
        if (!join->caller)
            join->answer = sessionRequired();
        else if (*event && AccessRules::mayRead(rightsOf(**event), join->caller))
            readers.push_back(join);
        else
            join->answer = eventNotFound();
    }
    auto capacity = *event ? capacityOfEvent(**event) : std::nullopt;
    if (!capacity) {
        for (auto* join : readers)
            if (auto joined = joinWithoutLimit(writes, eventId, *join); !joined)
                return joined;
        return {};
    }
    std::vector<std::string> people;
    for (auto* join : readers)
        people.push_back(*join->caller);
    // One lookup for the group, made before any of its joins is stored. The loop adds each person
    // to this set as it goes, so it catches joins from earlier writes and repeats within the group
    // alike.
    auto held = AttendanceLedger(writes.sql(), writes.dialect()).whoJoined(eventId, people);
    if (!held)
        return held.error();
    auto tally = AttendanceTally::of(writes, eventId);
    if (!tally)
        return tally.error();
    std::vector<QueuedJoin*> taken;
    for (auto* join : readers) {
        const std::string& me = *join->caller;
        // One place a person, also when they sent their join twice.
        if (!held->insert(me).second) {
            join->answer = Answered{200, {}};
            continue;
        }
        // With capacity 3, 2 going, nobody waiting and last arrival 5, three new people get: going
        // with arrival 6; waiting with arrival 7 at position 1; waiting with arrival 8 at position
        // 2.
        bool placeFree = tally->going < *capacity;
        (placeFree ? tally->going : tally->waiting) += 1;
        tally->lastArrival += 1;
        auto status = placeFree ? JoinStatus::going : JoinStatus::waiting;
        FieldMap fields{{key::userId, me}, {key::eventId, eventId},
            {key::status, std::string(placeFree ? attendance::status::going : attendance::status::waiting)},
            {key::arrival, tally->lastArrival}};
        auto made = writes.createKept(joinClass, std::move(fields), joinRights(me));
        if (!made)
            return made.error();
        // A join that waits has just come last in line.
        JoinStanding standing{made->objectId, status, tally->lastArrival,
            placeFree ? std::nullopt : std::optional<int>(tally->waiting)};
        // The two zeros are filled in after the loop, when the totals are known.
        join->answer = Answered{201, Attendance{capacity, 0, 0, std::move(standing)}};
        taken.push_back(join);
    }
    if (auto saved = AttendanceTally::save(writes.sql(), eventId, *tally); !saved)
        return saved;
    // The counts are the event's once every join of them is in.
    for (auto* join : taken) {
        // Each newly admitted person sees the totals of the whole group: in the example above, 3
        // going and 2 waiting, also for the first of them.
        join->answer->attendance.going = tally->going;
        join->answer->attendance.waiting = tally->waiting;
    }
    return {};
}

// Takes the event's lock ahead of a change to one of its joins. The join is read without a lock
// just to learn its event: locking the join first could deadlock with a leave, which holds the
// event and then asks for the join. A join that is gone, or that names no event, locks nothing.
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
    // Absent values are compared too, so adding a status to a join that has none is refused just
    // like changing or dropping one.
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

// Settles the event after a join was removed. The join must already be out of the table, because
// the person's remaining joins are looked up to decide whether their place is free.
base::Result<void> AttendanceRules::joinRemoved(RecordWrites& writes, const StoredRecord& join)
{
    FieldMap fields = fieldsOf(join);
    auto eventId = eventOfJoin(fields);
    if (!eventId)
        return {};
    auto event = writes.load(eventClass, *eventId, RowLock::untilCommit);
    if (!event)
        return event.error();
    if (!*event || !capacityOfEvent(**event))
        return {};
    auto kept = AttendanceTally::load(writes.sql(), *eventId);
    if (!kept)
        return kept.error();
    // No tally yet: the one counted from the joins left is already without this one.
    if (*kept) {
        Tally tally = **kept;
        if (auto person = textOf(fields, key::userId)) {
            auto others = AttendanceLedger(writes.sql(), writes.dialect()).joinsOf(*eventId, *person);
            // Takes one off the side the removed join was on. With 10 places, 10 going and 2
            // waiting, removing a going join leaves 9 and 2, and fillPlaces then brings it to 10
            // and 1. The last arrival stays, so the number of the one who left is not given out
            // again from this tally.
            if (!others)
                return others.error();
            // A person with another join of the event keeps their place.
            if (others->empty())
                (textOf(fields, key::status) == attendance::status::waiting ? tally.waiting : tally.going) -= 1;
        }
        // Saved before fillPlaces, which reads the tally anew and would otherwise still see the
        // place as taken.
        if (auto saved = AttendanceTally::save(writes.sql(), *eventId, tally); !saved)
            return saved;
    }
    return fillPlaces(writes, *eventId);
}

// Moves people from the line into free places, first arrived first, and brings the tally in step
// with the event as it now stands. It gives places but takes none back: with 10 going and a
// capacity of 5, the loop does not run and all 10 stay. For an event that is gone, just the tally
// is dropped.
base::Result<void> AttendanceRules::fillPlaces(RecordWrites& writes, const std::string& eventId)
{
    auto event = writes.load(eventClass, eventId, RowLock::untilCommit);
    if (!event)
        return event.error();
    if (!*event)
        return AttendanceTally::drop(writes.sql(), eventId);
    auto capacity = capacityOfEvent(**event);
    std::optional<Tally> tally;
    if (capacity) {
        auto counted = AttendanceTally::of(writes, eventId);
        if (!counted)
            return counted.error();
        tally = *counted;
    }
    AttendanceLedger ledger(writes.sql(), writes.dialect());
    // Without a capacity everyone waiting goes, and the event keeps no tally.
    while (!tally || (tally->going < *capacity && tally->waiting > 0)) {
        // Asked again on each pass: the promotion below changes the status, so the same join is
        // not found twice. Without a tally, this coming back empty is what ends the loop.
        auto next = ledger.firstWaiting(eventId);
        if (!next)
            return next.error();
        if (!*next)
            break;
        auto join = writes.load(joinClass, **next, RowLock::untilCommit);
        if (!join)
            return join.error();
        // Stops instead of trying again, as the next query could name the same join and the loop
        // would not end.
        if (!*join)
            break;
        // The arrival is left as it was, so the join keeps its place in the order of arrival.
        FieldChanges promoted{{key::status, FieldValue(std::string(attendance::status::going))}};
        if (auto done = writes.setFields(joinClass, **join, promoted); !done)
            return done.error();
        if (tally) {
            tally->going += 1;
            tally->waiting -= 1;
        }
    }
    if (!tally)
        return AttendanceTally::drop(writes.sql(), eventId);
    return AttendanceTally::save(writes.sql(), eventId, *tally);
}

base::Result<JoinStanding> AttendanceRules::standingOf(SqlSession& sql, const RecordDialect& dialect,
    const std::string& eventId, const LedgerJoin& join)
{
    JoinStanding standing{join.objectId, join.status, join.arrival, std::nullopt};
    if (join.status == JoinStatus::waiting) {
        // With 4, 7 and 9 waiting, the join that arrived at 7 has one person ahead and stands at
        // position 2. A waiting join without an arrival asks with 0; numbers given out start at 1,
        // so it comes out at position 1, matching firstWaiting, which takes such joins first.
        auto ahead = AttendanceLedger(sql, dialect).waitingBefore(eventId, join.arrival.value_or(0));
        if (!ahead)
            return ahead.error();
        standing.position = *ahead + 1;
    }
    return standing;
}

base::Result<Attendance> AttendanceRules::summary(SqlSession& sql, const RecordDialect& dialect,
    const StoredRecord& event, const AccessRules::Caller& caller)
{
    AttendanceLedger ledger(sql, dialect);
    Attendance attendance;
    attendance.capacity = capacityOfEvent(event);
    // Two levels of none: a failed load is an error, while an empty value means there is no tally
    // and the joins are counted below. That count is not saved, since a summary may run on a
    // session that only reads.
    auto kept = attendance.capacity ? AttendanceTally::load(sql, event.objectId) : std::optional<Tally>();
    if (!kept)
        return kept.error();
    if (*kept) {
        attendance.going = (*kept)->going;
        attendance.waiting = (*kept)->waiting;
    } else {
        auto going = ledger.goingCount(event.objectId);
        if (!going)
            return going.error();
        auto waiting = ledger.waitingCount(event.objectId);
        if (!waiting)
            return waiting.error();
        attendance.going = *going;
        attendance.waiting = *waiting;
    }
    // A caller without a session gets the counts and no standing of their own.
    if (!caller)
        return attendance;
    auto mine = ledger.joinsOf(event.objectId, *caller);
    if (!mine)
        return mine.error();
    if (mine->empty())
        return attendance;
    // Of several joins of one person, the first in arrival order speaks for them.
    auto standing = standingOf(sql, dialect, event.objectId, mine->front());
    if (!standing)
        return standing.error();
    attendance.joined = std::move(*standing);
    return attendance;
}

base::Error AttendanceRules::alreadyJoined()
{
    return {base::ErrorCode::conflict, "already_joined", "You have already joined this event."};
}

}
