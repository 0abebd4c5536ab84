/*
 * Reads, first counts, stores and deletes the one row per event that holds its attendance numbers.
 * Writers come in through of(): it returns the row load() finds, or else counts the joins through
 * AttendanceLedger and stores the result with save(), so that later calls skip the count. What it
 * returns is a copy, so a caller that changes it must hand it to save() in the same write.
 */
#include "store/server/domain/AttendanceTally.h"

#include "store/server/domain/AttendanceLedger.h"

namespace store::server::domain {

std::string AttendanceTally::table(const SqlTypes& types)
{
    return std::string("CREATE TABLE event_attendance (event_id ") + types.key + " PRIMARY KEY, going " + types.integer
        + " NOT NULL, waiting " + types.integer + " NOT NULL, last_arrival " + types.real + " NOT NULL)" + types.keyed
        + ";";
}

base::Result<std::optional<Tally>> AttendanceTally::load(SqlSession& sql, const std::string& eventId)
{
    return firstRow(sql, "SELECT going, waiting, last_arrival FROM event_attendance WHERE event_id = ?", {eventId},
        [](const SqlRow& row) { return Tally{int(row.integer(0)), int(row.integer(1)), row.number(2)}; });
}

base::Result<Tally> AttendanceTally::of(RecordWrites& writes, const std::string& eventId)
{
    auto kept = load(writes.sql(), eventId);
    if (!kept)
        return kept.error();
    if (*kept)
        return **kept;
    AttendanceLedger ledger(writes.sql(), writes.dialect());
    Tally counted;
    auto going = ledger.goingCount(eventId);
    if (!going)
        return going.error();
    auto waiting = ledger.waitingCount(eventId);
    if (!waiting)
        return waiting.error();
    auto next = ledger.nextArrival(eventId);
    if (!next)
        return next.error();
    // nextArrival() is the number the next join would get, so the last one taken is one less: a
    // next of 8 is kept as lastArrival 7.
    counted = {*going, *waiting, *next - 1};
    if (auto saved = save(writes.sql(), eventId, counted); !saved)
        return saved.error();
    return counted;
}

base::Result<void> AttendanceTally::save(SqlSession& sql, const std::string& eventId, const Tally& tally)
{
    // The numbers replace those in the row and are not added to them, so a tally read before
    // another writer's change would wipe that change out. This is why reading and saving belong
    // under one hold of the event's lock.
    return succeeded(sql.run("INSERT INTO event_attendance(event_id, going, waiting, last_arrival) VALUES (?, ?, ?, ?)"
                             " ON CONFLICT (event_id) DO UPDATE SET going = excluded.going, waiting = excluded.waiting,"
                             " last_arrival = excluded.last_arrival",
        {eventId, std::int64_t(tally.going), std::int64_t(tally.waiting), tally.lastArrival}));
}

base::Result<void> AttendanceTally::drop(SqlSession& sql, const std::string& eventId)
{
    return succeeded(sql.run("DELETE FROM event_attendance WHERE event_id = ?", {eventId}));
}

}
