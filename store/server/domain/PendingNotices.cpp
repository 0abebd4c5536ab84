/*
 * Lets the primary key (event_id, user_id) do the merging: a later change or a cancellation lands
 * on the row the first change made. takeDue() and markReminded() read the number of affected rows
 * to learn whether this call was the one that removed or inserted the row. No function here begins
 * a transaction; they use the session handed to them, so their rows stand or fall with the
 * caller's work.
 */
#include "store/server/domain/PendingNotices.h"

#include "store/server/domain/DomainNames.h"
#include "store/server/domain/FieldLookup.h"
#include "store/server/domain/PersonRecords.h"
#include "store/server/records/RecordWrites.h"

#include <set>

#include "store/common/Attendance.h"
#include "store/common/ValueCodec.h"

namespace store::server::domain {

namespace {

// Text that does not parse gives an empty map instead of an exception, so one unreadable row does
// not stop the others from being taken.
FieldMap parsedFields(const std::string& json)
{
    auto fields = fieldsFromJson(nlohmann::json::parse(json, nullptr, false));
    return fields ? *fields : FieldMap{};
}

// Writes `upsert` for each participant of the event but the one who changed it.
base::Result<void> forEachParticipant(RecordWrites& writes, const StoredRecord& event,
    const AccessRules::Caller& changer, const std::function<base::Result<void>(const std::string&)>& upsert)
{
    // With the default standing, people on the waiting list are told too.
    auto people = participantsOf(writes.sql(), writes.dialect(), event.objectId);
    if (!people)
        return people.error();
    for (const auto& person : *people) {
        // Without a known changer nobody is left out.
        if (changer && person == *changer)
            continue;
        // The first failure ends the loop; rows written before it are undone only if the caller
        // rolls back.
        if (auto done = upsert(person); !done)
            return done;
    }
    return {};
}

}

base::Result<std::vector<std::string>> participantsOf(SqlSession& sql, const RecordDialect& dialect,
    const std::string& eventId, Standing standing)
{
    auto joins = recordsWhere(sql, dialect, joinClass, key::eventId, eventId);
    if (!joins)
        return joins.error();
    // The set finds repeats while the vector keeps the order of joining: joins by A, B and A give
    // A, B.
    std::set<std::string> seen;
    std::vector<std::string> people;
    for (const auto& join : *joins) {
        auto fields = fieldsOf(join);
        // A join without a status counts as going. The test comes before the person is marked as
        // seen, so a waiting join does not hide a later going one of the same person.
        if (standing == Standing::going && textOf(fields, key::status) == attendance::status::waiting)
            continue;
        if (auto person = textOf(fields, key::userId); person && seen.insert(*person).second)
            people.push_back(*person);
    }
    return people;
}

bool PendingNotices::tellsOf(const FieldMap& before, const FieldMap& after)
{
    for (const char* key : {key::date, key::location, key::latitude, key::longitude})
        if (!sameField(before, after, key))
            return true;
    return false;
}

// `event` must be the record as it was before the change, since its fields become first_fields. If
// the date moves from 18:00 to 19:00 and four minutes later to 20:00, the one row says 18:00 to
// 20:00 and is still due ten minutes after the first change.
base::Result<void> PendingNotices::eventChanged(RecordWrites& writes, const StoredRecord& event, const FieldMap& after,
    const AccessRules::Caller& changer, std::int64_t now)
{
    std::string afterJson = fieldsToJson(after).dump();
    // Ten minutes are 600,000 ms, so a change at 1,000,000 is due at 1,600,000.
    std::int64_t due = now + std::chrono::milliseconds(noticeGathering).count();
    return forEachParticipant(writes, event, changer, [&](const std::string& person) {
        // A notice already waiting keeps its first state and its time; it tells of this
        // change too.
        return succeeded(writes.sql().run(
            "INSERT INTO pending_notice(event_id, user_id, cancelled, first_fields, last_fields, due_at)"
            " VALUES (?, ?, 0, ?, ?, ?) ON CONFLICT (event_id, user_id) DO UPDATE SET last_fields = excluded.last_fields",
            {event.objectId, person, event.fieldsJson, afterJson, due}));
    });
}

base::Result<void> PendingNotices::eventEdited(SqlSession& sql, const std::string& eventId, const FieldMap& after)
{
    // Only an update: an edit alone creates no notice, and matching no row is a success. Cancelled
    // rows keep the event as it was when deleted.
    return succeeded(sql.run("UPDATE pending_notice SET last_fields = ? WHERE event_id = ? AND cancelled = 0",
        {fieldsToJson(after).dump(), eventId}));
}

base::Result<void> PendingNotices::eventCancelled(RecordWrites& writes, const StoredRecord& event,
    const AccessRules::Caller& changer, std::int64_t now)
{
    // Unlike a change, a cancellation also moves due_at: a notice due at minute 10 whose event is
    // deleted at minute 3 becomes due at minute 3. The waiting row keeps its first_fields; a new
    // row gets the same fields twice.
    return forEachParticipant(writes, event, changer, [&](const std::string& person) {
        return succeeded(writes.sql().run(
            "INSERT INTO pending_notice(event_id, user_id, cancelled, first_fields, last_fields, due_at)"
            " VALUES (?, ?, 1, ?, ?, ?) ON CONFLICT (event_id, user_id) DO UPDATE SET cancelled = 1,"
            " last_fields = excluded.last_fields, due_at = excluded.due_at",
            {event.objectId, person, event.fieldsJson, event.fieldsJson, now}));
    });
}

base::Result<std::vector<DueNotice>> PendingNotices::takeDue(SqlSession& sql, std::int64_t now, int limit)
{
    // Rows are collected first and deleted once the select has finished, so the table is not
    // altered while it is being read.
    std::vector<DueNotice> found;
    auto ran = sql.run("SELECT event_id, user_id, cancelled, first_fields, last_fields FROM pending_notice"
                       " WHERE due_at <= ? ORDER BY due_at LIMIT ?",
        {now, std::int64_t(limit)}, [&](const SqlRow& row) {
            found.push_back({row.text(0), row.text(1), row.integer(2) != 0, parsedFields(row.text(3)), parsedFields(row.text(4))});
        });
    if (!ran)
        return ran.error();
    std::vector<DueNotice> taken;
    for (auto& notice : found) {
        // Another instance of the service may have taken it first.
        auto removed = sql.run("DELETE FROM pending_notice WHERE event_id = ? AND user_id = ? AND due_at <= ?",
            {notice.eventId, notice.userId, now});
        if (!removed)
            return removed.error();
        // The count is 0 when the row was already gone; then the notice is not this caller's to
        // mail.
        if (*removed == 1)
            taken.push_back(std::move(notice));
    }
    return taken;
}

base::Result<void> PendingNotices::removeOfPerson(SqlSession& sql, const std::string& userId)
{
    for (const char* statement : {"DELETE FROM pending_notice WHERE user_id = ?", "DELETE FROM reminder_sent WHERE user_id = ?"})
        if (auto done = sql.run(statement, {userId}); !done)
            return done.error();
    return {};
}

base::Result<bool> PendingNotices::markReminded(SqlSession& sql, const std::string& eventId, const std::string& userId,
    std::int64_t now)
{
    // A conflict inserts nothing and is no error, so the count alone tells a first reminder (1)
    // from a repeat (0).
    auto marked = sql.run("INSERT INTO reminder_sent(event_id, user_id, sent_at) VALUES (?, ?, ?)"
                          " ON CONFLICT (event_id, user_id) DO NOTHING",
        {eventId, userId, now});
    if (!marked)
        return marked.error();
    return *marked == 1;
}

std::string PendingNotices::tables(const SqlTypes& types)
{
    std::string key = types.key;
    std::string integer = types.integer;
    // The ON CONFLICT clauses above name exactly these primary keys and need them. As the keys
    // begin with event_id, reminder_sent has its own index on user_id for removeOfPerson(); the
    // one on due_at serves takeDue().
    return "CREATE TABLE pending_notice (event_id " + key + " NOT NULL, user_id " + key + " NOT NULL, cancelled "
        + types.flag + " NOT NULL, first_fields TEXT NOT NULL, last_fields TEXT NOT NULL, due_at " + integer
        + " NOT NULL, PRIMARY KEY (event_id, user_id))" + types.keyed + ";"
        + "CREATE INDEX pending_notice_due ON pending_notice(due_at);"
        + "CREATE TABLE reminder_sent (event_id " + key + " NOT NULL, user_id " + key + " NOT NULL, sent_at " + integer
        + " NOT NULL, PRIMARY KEY (event_id, user_id))" + types.keyed + ";"
        + "CREATE INDEX reminder_sent_user ON reminder_sent(user_id);";
}

}
