/*
 * Gathers a person's events and turns them into calendar entries. eventsOf() reads the events they
 * created, then those their joins name, then the cancelled ones, and passes them all through one
 * set of ids, so that an event gives at most one entry. Live records are read through allFound(),
 * which compiles each query for the person and pages until nothing is left. A read that fails ends
 * the whole feed with its error, so a calendar never gets a partial list as if it were complete.
 */
#include "store/server/domain/CalendarFeed.h"

#include "store/server/domain/CancelledEvents.h"
#include "store/server/domain/DomainNames.h"
#include "store/server/records/RecordQuerySql.h"

#include <set>

namespace store::server::domain {

namespace {

using namespace std::chrono;

// Joined ids asked for in one query: 2500 of them take three queries, of 1000, 1000 and 500.
constexpr std::size_t idsPerQuery = 1000;

std::string textOf(const FieldMap& fields, const char* key)
{
    auto found = fields.find(key);
    const std::string* text = found == fields.end() ? nullptr : std::get_if<std::string>(&found->second);
    return text ? *text : std::string();
}

sys_seconds secondsOf(std::int64_t milliseconds)
{
    // floor rounds down on both sides of 1970: 1999 ms gives 1 s, and -1 ms gives -1 s where a
    // plain cast would give 0.
    return floor<seconds>(sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(milliseconds)));
}

// The event as its calendar entry; none for an event without a start.
std::optional<calendar::CalendarEvent> entryOf(const StoredRecord& record, const std::string& host)
{
    const FieldMap fields = fieldsOf(record);
    auto date = fields.find(key::date);
    if (date == fields.end() || !std::holds_alternative<Date>(date->second))
        return std::nullopt;
    return calendar::CalendarEvent{.uid = calendar::eventUid(record.objectId, host),
        .title = textOf(fields, key::title),
        .description = textOf(fields, key::description),
        .place = textOf(fields, key::location),
        .start = floor<seconds>(std::get<Date>(date->second)),
        .lastModified = secondsOf(record.updatedAt)};
}

calendar::CalendarEvent entryOf(const CancelledEvent& cancelled, const std::string& host)
{
    // The uid is built as for the live event, so that a calendar program can match the
    // cancellation to the entry it already has. The moment of cancelling stands as the last
    // change.
    return {.uid = calendar::eventUid(cancelled.eventId, host),
        .title = cancelled.title,
        .description = cancelled.description,
        .place = cancelled.place,
        .start = secondsOf(cancelled.start),
        .status = calendar::EventStatus::cancelled,
        .lastModified = secondsOf(cancelled.cancelledAt)};
}

QueryDescription where(const char* className, Constraint constraint)
{
    QueryDescription query;
    query.className = className;
    query.constraints = {std::move(constraint)};
    return query;
}

}

base::Result<std::vector<StoredRecord>> CalendarFeed::allFound(QueryDescription query, const std::string& userId)
{
    // The pages follow each other by objectId, as the cursor below is the last id found, so an
    // order or limit set by the caller is replaced.
    query.order = {"objectId"};
    query.limit = QueryDescription::maximumLimit;
    std::vector<StoredRecord> found;
    for (;;) {
        auto sql = RecordQuerySql::compile(query, userId, m_dialect);
        if (sql.matchesNothing)
            return found;
        const std::size_t before = found.size();
        auto ran = m_sql.run(sql.text, sql.values, [&](const SqlRow& row) { found.push_back(storedRecordFromRow(row)); });
        if (!ran)
            return ran.error();
        // A page shorter than the limit is the last one. If the records exactly fill their pages,
        // one more query runs and adds nothing. Past this line the page was full, so found.back()
        // exists.
        if (found.size() - before < std::size_t(QueryDescription::maximumLimit))
            return found;
        query.after = {FieldValue(found.back().objectId)};
    }
}

base::Result<std::vector<std::string>> CalendarFeed::joinedEventIds(const std::string& userId)
{
    auto joins = allFound(where(joinClass, {key::userId, ConstraintOp::equals, userId}), userId);
    if (!joins)
        return joins.error();
    // The set drops repeated ids, so two joins naming one event ask for it once and since() gets
    // each id once.
    std::set<std::string> ids;
    for (const auto& join : *joins) {
        // A join the person wrote, not one that names them.
        auto eventId = textOf(fieldsOf(join), key::eventId);
        // A join without a text eventId reads as empty and names no event to look up.
        if (!eventId.empty())
            ids.insert(std::move(eventId));
    }
    return std::vector<std::string>(ids.begin(), ids.end());
}

base::Result<std::vector<calendar::CalendarEvent>> CalendarFeed::eventsOf(const std::string& userId, std::int64_t now)
{
    auto events = allFound(where(eventClass, {key::userId, ConstraintOp::equals, userId}), userId);
    if (!events)
        return events.error();
    auto joined = joinedEventIds(userId);
    if (!joined)
        return joined.error();
    for (std::size_t first = 0; first < joined->size(); first += idsPerQuery) {
        Constraint among{"objectId", ConstraintOp::in, {}, {}};
        for (std::size_t index = first; index < std::min(joined->size(), first + idsPerQuery); ++index)
            among.values.emplace_back((*joined)[index]);
        // An id whose event was deleted, or may not be read, just finds no record here. It stays
        // in the joined list, which the cancelled events are looked up with below.
        auto found = allFound(where(eventClass, std::move(among)), userId);
        if (!found)
            return found.error();
        events->insert(events->end(), found->begin(), found->end());
    }

    std::vector<calendar::CalendarEvent> entries;
    std::set<std::string> seen;
    // An event the person both created and joined is in the list twice, and its second insert into
    // the set fails. The entry is tested first, so an event without a start is not marked as seen.
    for (const auto& event : *events)
        if (auto entry = entryOf(event, m_host); entry && seen.insert(event.objectId).second)
            entries.push_back(std::move(*entry));
    const auto keptSince = now - duration_cast<milliseconds>(CancelledEvents::keptFor).count();
    auto cancelled = CancelledEvents::since(m_sql, keptSince, userId, *joined);
    if (!cancelled)
        return cancelled.error();
    // since() does not look at rights, so they are checked here, as they stood when the event was
    // deleted. An id already seen live is skipped: the live entry wins over a cancelled one.
    for (const auto& event : *cancelled)
        if (AccessRules::mayRead(event.rights, userId) && seen.insert(event.eventId).second)
            entries.push_back(entryOf(event, m_host));
    return entries;
}

}
