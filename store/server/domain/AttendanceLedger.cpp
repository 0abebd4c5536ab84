/*
 * Answers questions about one event's joins with SQL over their class table: how many go or wait,
 * who is next in line, which joins a person holds. Each query grows from one SELECT already
 * narrowed to the event, and further conditions are appended together with their values, so text
 * and values must be added in the same order. The statements read and take no row locks; a caller
 * that acts on an answer relies on the event lock it holds itself. A failed statement comes back
 * as its error, not as zero or an empty list.
 */
#include "store/server/domain/AttendanceLedger.h"

#include "store/server/domain/DomainNames.h"
#include "store/server/records/ClassLayout.h"

namespace store::server::domain {

namespace {

std::string column(const char* fieldKey, ValueKind kind)
{
    return "c." + sqlName(columnName(fieldKey, kind));
}

const std::string eventColumn = column(key::eventId, ValueKind::text);
const std::string userColumn = column(key::userId, ValueKind::text);
const std::string statusColumn = column(key::status, ValueKind::text);
const std::string arrivalColumn = column(key::arrival, ValueKind::number);

JoinStatus statusOf(const SqlRow& row, int column)
{
    return !row.isNull(column) && row.text(column) == attendance::status::waiting ? JoinStatus::waiting : JoinStatus::going;
}

}

// Ends inside the WHERE clause, so callers go on with AND. The record table is joined in for the
// queries that select object_id; the counts do without it.
SqlText AttendanceLedger::ofEvent(const std::string& select, const std::string& eventId, WithRecord withRecord) const
{
    SqlText sql;
    std::string from = sqlName(m_dialect.naming().table(joinClass)) + " c";
    if (withRecord == WithRecord::yes)
        from += " JOIN record r ON r.id = c.id";
    sql.append("SELECT " + select + " FROM " + from + " WHERE ");
    m_dialect.appendTextEquals(sql, eventColumn, eventId);
    return sql;
}

void AttendanceLedger::andWaiting(SqlText& sql) const
{
    sql.append(" AND ");
    m_dialect.appendTextEquals(sql, statusColumn, attendance::status::waiting);
}

base::Result<int> AttendanceLedger::count(const SqlText& sql)
{
    auto counted = firstRow(m_sql, sql.text, sql.values, [](const SqlRow& row) { return int(row.integer(0)); });
    if (!counted)
        return counted.error();
    return counted->value_or(0);
}

base::Result<int> AttendanceLedger::goingCount(const std::string& eventId)
{
    auto sql = ofEvent("COUNT(DISTINCT " + userColumn + ")", eventId);
    // In SQL, NULL <> 'waiting' yields NULL and not true, so without the IS NULL branch joins that
    // have no status would drop out of the count.
    sql.append(" AND (" + statusColumn + " IS NULL OR " + statusColumn + " <> ?)", {attendance::status::waiting});
    return count(sql);
}

base::Result<int> AttendanceLedger::waitingCount(const std::string& eventId)
{
    auto sql = ofEvent("COUNT(DISTINCT " + userColumn + ")", eventId);
    andWaiting(sql);
    return count(sql);
}

base::Result<double> AttendanceLedger::nextArrival(const std::string& eventId)
{
    auto sql = ofEvent("MAX(" + arrivalColumn + ")", eventId);
    // MAX over no joins still gives one row, holding NULL, which is read as 0: the first arrival
    // is 1, and after 1, 2 and 5 the next is 6.
    auto highest = firstRow(m_sql, sql.text, sql.values, [](const SqlRow& row) { return row.isNull(0) ? 0.0 : row.number(0); });
    if (!highest)
        return highest.error();
    return highest->value_or(0.0) + 1;
}

base::Result<std::optional<std::string>> AttendanceLedger::firstWaiting(const std::string& eventId)
{
    auto sql = ofEvent("r.object_id", eventId, WithRecord::yes);
    andWaiting(sql);
    // Equal arrivals are settled by created_at, so the same join is picked on a repeated call
    // unless both are equal.
    sql.append(" ORDER BY " + arrivalColumn + m_dialect.words().nullsFirst + ", c.created_at LIMIT 1");
    return firstRow(m_sql, sql.text, sql.values, [](const SqlRow& row) { return row.text(0); });
}

base::Result<std::vector<LedgerJoin>> AttendanceLedger::joinsOf(const std::string& eventId, const std::string& userId)
{
    auto sql = ofEvent("r.object_id, " + statusColumn + ", " + arrivalColumn, eventId, WithRecord::yes);
    sql.append(" AND ");
    m_dialect.appendTextEquals(sql, userColumn, userId);
    sql.append(" ORDER BY " + arrivalColumn + m_dialect.words().nullsFirst + ", c.created_at");
    std::vector<LedgerJoin> joins;
    auto ran = m_sql.run(sql.text, sql.values, [&](const SqlRow& row) {
        joins.push_back({row.text(0), statusOf(row, 1), row.isNull(2) ? std::nullopt : std::optional<double>(row.number(2))});
    });
    if (!ran)
        return ran.error();
    return joins;
}

base::Result<std::set<std::string>> AttendanceLedger::whoJoined(const std::string& eventId,
    const std::vector<std::string>& userIds)
{
    std::set<std::string> joined;
    if (userIds.empty())
        return joined;
    // A lookup by the (eventId, userId) index for each person: an OR of them would read
    // every join of the event.
    SqlText sql;
    for (std::size_t i = 0; i < userIds.size(); ++i) {
        auto lookup = ofEvent(userColumn, eventId);
        lookup.append(" AND ");
        m_dialect.appendTextEquals(lookup, userColumn, userIds[i]);
        // A person with two joins comes back twice from UNION ALL; the set below folds them into
        // one.
        sql.append((i == 0 ? "" : " UNION ALL ") + lookup.text, std::move(lookup.values));
    }
    auto ran = m_sql.run(sql.text, sql.values, [&](const SqlRow& row) { joined.insert(row.text(0)); });
    if (!ran)
        return ran.error();
    return joined;
}

base::Result<int> AttendanceLedger::waitingBefore(const std::string& eventId, double arrival)
{
    auto sql = ofEvent("COUNT(DISTINCT " + userColumn + ")", eventId);
    andWaiting(sql);
    // Strictly less, so the join that asks does not count itself: with 4, 7 and 9 waiting, arrival
    // 7 gets 1.
    sql.append(" AND " + arrivalColumn + " < ?", {arrival});
    return count(sql);
}

}
