#include "store/server/postgresql/PostgresRecordTable.h"

#include "store/server/postgresql/PostgresRecordDialect.h"
#include "store/server/records/RecordQuerySql.h"

#include <set>
#include <string_view>

namespace store::server {

namespace {

std::int64_t flag(bool value)
{
    return value ? 1 : 0;
}

// Whether the grants can go in one statement: one per user (a second would make the
// insert clash with itself), and no NUL, which PostgreSQL's texts cannot hold.
bool grantsFitOneStatement(const AccessRights& rights)
{
    std::set<std::string_view> users;
    for (const auto& grant : rights.grants)
        if (grant.userId.find('\0') != std::string::npos || !users.insert(grant.userId).second)
            return false;
    return true;
}

// The grants as one JSON array, so that one prepared statement serves any number of them.
std::string grantsJson(const AccessRights& rights)
{
    nlohmann::json grants = nlohmann::json::array();
    for (const auto& grant : rights.grants)
        grants.push_back({{"user_id", grant.userId}, {"can_read", flag(grant.read)}, {"can_write", flag(grant.write)}});
    return grants.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The record row, its class row and its grants in one statement, in one round trip rather
// than three (five outside a transaction block, where the statement is its own
// transaction, committed and flushed, as every COMMIT, before its answer comes back). The
// class table must already have the columns. Returns the record row's id.
base::Result<std::int64_t> insertRowsInOneStatement(PostgresConnection& pg, const std::string& className,
    const StoredRecord& record, const AccessRights& rights, const FieldMap& fields)
{
    std::vector<PgValue> values = {record.objectId, className, record.createdAt, record.updatedAt,
        flag(rights.publicRead), flag(rights.publicWrite), record.aclJson, record.fieldsJson, grantsJson(rights)};
    auto naming = postgresRecordDialect.naming();
    std::string columns = "id, created_at";
    std::string selected = "id, $3";
    for (const auto& [key, value] : fields) {
        columns += ", " + sqlName(naming.column(key, kindOf(value)));
        values.push_back(pgValue(columnValue(value)));
        selected += ", $" + std::to_string(values.size()) + "::" + postgresRecordDialect.columnType(kindOf(value));
    }
    auto inserted = pg.query("WITH r AS (INSERT INTO record(object_id, class, created_at, updated_at, public_read,"
                             " public_write, acl, fields) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) RETURNING id),"
                             " class_row AS (INSERT INTO " + sqlName(naming.table(className)) + " (" + columns
            + ") SELECT " + selected + " FROM r),"
              " grants AS (INSERT INTO record_grant(record_id, user_id, can_read, can_write)"
              " SELECT r.id, granted.user_id, granted.can_read, granted.can_write FROM r,"
              " json_to_recordset($9::json) AS granted(user_id text, can_read smallint, can_write smallint))"
              " SELECT id FROM r",
        values);
    if (!inserted)
        return inserted.error();
    return inserted->integer(0, 0);
}

}

PostgresRecordTable::PostgresRecordTable(PostgresPool& pool)
    : RecordTable(pool, postgresRecordDialect)
    , m_pool(pool)
{
}

base::Result<std::string> PostgresRecordTable::create(const std::string& className, const FieldMap& fields,
    const AccessRights& rights, const std::optional<std::string>& objectId, const AccessRules::Caller& caller)
{
    // The usual create: a class whose columns are known, in one statement. The rules of a
    // class run in a transaction of their own steps.
    if (!tables().covers(className, fields) || !grantsFitOneStatement(rights) || rulesOf(className))
        return RecordTable::create(className, fields, rights, objectId, caller);
    auto made = newStoredRecord(fields, rights, objectId);
    if (!made)
        return made.error();
    StoredRecord& record = *made;
    auto id = m_pool.use([&](PostgresConnection& pg) { return insertRowsInOneStatement(pg, className, record, rights, fields); });
    if (!id)
        return id.error();
    record.id = *id;
    return recordJson(record);
}

base::Result<std::optional<std::int64_t>> PostgresRecordTable::insertInOneStatement(SqlSession& sql,
    const std::string& className, const StoredRecord& record, const FieldMap& fields, const AccessRights& rights)
{
    auto* pg = dynamic_cast<PostgresConnection*>(&sql);
    if (!pg || !tables().covers(className, fields) || !grantsFitOneStatement(rights))
        return std::optional<std::int64_t>();
    auto id = insertRowsInOneStatement(*pg, className, record, rights, fields);
    if (!id)
        return id.error();
    return std::optional<std::int64_t>(*id);
}

base::Result<void> PostgresRecordTable::refreshStatistics()
{
    // The record tables only (a plain ANALYZE would sample the system catalogues too), and
    // of those the ones never analyzed (a new or migrated store) or changed by more than a
    // tenth since (autovacuum's own measure): after a restart the rest are current, and
    // sampling a big table again would only delay the start.
    return m_pool.use([](PostgresConnection& pg) -> base::Result<void> {
        std::vector<std::string> tables = {"record", "record_grant"};
        auto listed = pg.run(postgresRecordDialect.words().classTables, {},
            [&](const SqlRow& row) { tables.push_back(row.text(0)); });
        if (!listed)
            return listed.error();
        std::string names;
        for (const auto& table : tables) {
            auto stale = pg.run("SELECT 1 FROM pg_stat_user_tables WHERE schemaname = current_schema() AND relname = $1"
                                " AND (coalesce(last_analyze, last_autoanalyze) IS NULL"
                                " OR n_mod_since_analyze > 0.1 * greatest(n_live_tup, 1))",
                {table}, [&](const SqlRow&) { names += (names.empty() ? "" : ", ") + sqlName(table); });
            if (!stale)
                return stale.error();
        }
        return names.empty() ? base::Result<void>{} : pg.execute("ANALYZE " + names);
    });
}

}
