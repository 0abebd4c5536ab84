#include "store/server/postgresql/PostgresRecordTable.h"

#include "store/server/database/WallClock.h"
#include "store/server/records/RecordQuerySql.h"
#include "store/server/records/StoredRecord.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace store::server {

namespace {

const char* schema = R"sql(
CREATE TABLE record (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    object_id TEXT COLLATE "C" NOT NULL UNIQUE,
    class TEXT COLLATE "C" NOT NULL,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL,
    public_read SMALLINT NOT NULL,
    public_write SMALLINT NOT NULL,
    acl TEXT NOT NULL,
    fields TEXT NOT NULL
);
CREATE INDEX record_by_class ON record(class, created_at);
CREATE TABLE record_grant (
    record_id BIGINT NOT NULL REFERENCES record(id) ON DELETE CASCADE,
    user_id TEXT COLLATE "C" NOT NULL,
    can_read SMALLINT NOT NULL,
    can_write SMALLINT NOT NULL,
    PRIMARY KEY (record_id, user_id)
);
CREATE TABLE class_search (class TEXT NOT NULL, key TEXT NOT NULL, PRIMARY KEY (class, key));
)sql";

// Rows of the result columns RecordQuerySql documents.
StoredRecord recordFromRow(const PgRows& rows, int row)
{
    return {rows.integer(row, 5), rows.text(row, 0), rows.integer(row, 1), rows.integer(row, 2), rows.text(row, 3),
        rows.text(row, 4)};
}

PgValue boundValue(const SqlValue& value)
{
    return std::visit([](const auto& bound) -> PgValue { return bound; }, value);
}

std::vector<PgValue> boundValues(const std::vector<SqlValue>& values)
{
    std::vector<PgValue> bound;
    bound.reserve(values.size());
    for (const auto& value : values)
        bound.push_back(boundValue(value));
    return bound;
}

std::int64_t flag(bool value)
{
    return value ? 1 : 0;
}

base::Result<void> insertClassRow(PostgresConnection& pg, std::int64_t recordId, const std::string& className,
    std::int64_t createdAt, const FieldMap& fields)
{
    std::string columns = "id, created_at";
    std::string placeholders = "$1, $2";
    std::vector<PgValue> values = {recordId, createdAt};
    for (const auto& [key, value] : fields) {
        columns += ", " + sqlName(columnName(key, kindOf(value)));
        values.push_back(boundValue(columnValue(value)));
        placeholders += ", $" + std::to_string(values.size());
    }
    auto inserted = pg.query(
        "INSERT INTO " + sqlName(classTableName(className)) + " (" + columns + ") VALUES (" + placeholders + ")", values);
    if (!inserted)
        return inserted.error();
    return {};
}

base::Result<void> deleteClassRow(PostgresConnection& pg, std::int64_t recordId, const std::string& className)
{
    auto removed = pg.query("DELETE FROM " + sqlName(classTableName(className)) + " WHERE id = $1", {recordId});
    if (!removed)
        return removed.error();
    return {};
}

base::Result<void> insertGrants(PostgresConnection& pg, std::int64_t recordId, const AccessRights& rights)
{
    for (const auto& grant : rights.grants) {
        auto inserted = pg.query("INSERT INTO record_grant(record_id, user_id, can_read, can_write) VALUES ($1, $2, $3, $4)"
                                 " ON CONFLICT (record_id, user_id) DO UPDATE SET can_read = EXCLUDED.can_read,"
                                 " can_write = EXCLUDED.can_write",
            {recordId, grant.userId, flag(grant.read), flag(grant.write)});
        if (!inserted)
            return inserted.error();
    }
    return {};
}

// How a bound text becomes the type of a class column.
const char* castTo(ValueKind kind)
{
    switch (kind) {
    case ValueKind::text:
    case ValueKind::file: return "::text";
    case ValueKind::number: return "::double precision";
    case ValueKind::boolean:
    case ValueKind::date: return "::bigint";
    }
    return "";
}

// Whether the grants can go as arrays of one statement: one per user (a second would make
// the upsert touch a row twice), and no NUL, which libpq cannot send.
bool grantsFitOneStatement(const AccessRights& rights)
{
    std::set<std::string_view> users;
    for (const auto& grant : rights.grants)
        if (grant.userId.find('\0') != std::string::npos || !users.insert(grant.userId).second)
            return false;
    return true;
}

// A PostgreSQL array literal of `texts`, each element quoted.
std::string textArray(const std::vector<std::string_view>& texts)
{
    std::string array = "{";
    for (auto text : texts) {
        array += array.size() > 1 ? ",\"" : "\"";
        for (char c : text) {
            if (c == '"' || c == '\\')
                array += '\\';
            array += c;
        }
        array += '"';
    }
    return array + "}";
}

// The grants as three arrays: user ids, read flags, write flags.
std::vector<PgValue> grantArrays(const AccessRights& rights)
{
    std::vector<std::string_view> users;
    std::string reads = "{", writes = "{";
    for (const auto& grant : rights.grants) {
        users.push_back(grant.userId);
        reads += (reads.size() > 1 ? "," : "") + std::to_string(flag(grant.read));
        writes += (writes.size() > 1 ? "," : "") + std::to_string(flag(grant.write));
    }
    return {textArray(users), reads + "}", writes + "}"};
}

// The record row, its class row and its grants in one statement outside any transaction
// block: the statement is its own transaction, committed (and flushed, as every COMMIT)
// before its answer comes back, in one round trip rather than five. The class table must
// already have the columns; the grants go as arrays, so that one prepared statement serves
// any number of them. Returns the record row's id.
base::Result<std::int64_t> insertInOneStatement(PostgresConnection& pg, const std::string& className,
    const StoredRecord& record, const AccessRights& rights, const FieldMap& fields)
{
    std::vector<PgValue> values = {record.objectId, className, record.createdAt, record.updatedAt,
        flag(rights.publicRead), flag(rights.publicWrite), record.aclJson, record.fieldsJson};
    auto grants = grantArrays(rights);
    values.insert(values.end(), grants.begin(), grants.end());
    std::string columns = "id, created_at";
    std::string selected = "id, $3";
    for (const auto& [key, value] : fields) {
        columns += ", " + sqlName(columnName(key, kindOf(value)));
        values.push_back(boundValue(columnValue(value)));
        selected += ", $" + std::to_string(values.size()) + castTo(kindOf(value));
    }
    auto inserted = pg.query("WITH r AS (INSERT INTO record(object_id, class, created_at, updated_at, public_read,"
                             " public_write, acl, fields) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) RETURNING id),"
                             " class_row AS (INSERT INTO " + sqlName(classTableName(className)) + " (" + columns
            + ") SELECT " + selected + " FROM r),"
              " grants AS (INSERT INTO record_grant(record_id, user_id, can_read, can_write)"
              " SELECT r.id, granted.user_id, granted.can_read, granted.can_write FROM r,"
              " unnest($9::text[], $10::smallint[], $11::smallint[]) AS granted(user_id, can_read, can_write))"
              " SELECT id FROM r",
        values);
    if (!inserted)
        return inserted.error();
    return inserted->integer(0, 0);
}

// The record's row; `forUpdate` locks it for the rest of the transaction, so that two
// updates of one record apply one after the other.
base::Result<std::optional<StoredRecord>> loadRecord(PostgresConnection& pg, const std::string& className,
    const std::string& objectId, bool forUpdate)
{
    if (objectId.find('\0') != std::string::npos)
        return std::optional<StoredRecord>();
    auto rows = pg.query(std::string("SELECT object_id, created_at, updated_at, acl, fields, id FROM record"
                                     " WHERE object_id = $1 AND class = $2")
            + (forUpdate ? " FOR UPDATE" : ""),
        {objectId, className});
    if (!rows)
        return rows.error();
    if (rows->count() == 0)
        return std::optional<StoredRecord>();
    return std::optional<StoredRecord>(recordFromRow(*rows, 0));
}

base::Result<std::optional<StoredRecord>> writableRecord(PostgresConnection& pg, const std::string& className,
    const std::string& objectId, const AccessRules::Caller& caller)
{
    auto loaded = loadRecord(pg, className, objectId, true);
    if (!loaded)
        return loaded.error();
    if (!*loaded)
        return recordNotFound();
    if (auto writable = checkWritable(**loaded, caller); !writable)
        return writable.error();
    return loaded;
}

}

base::Result<void> PostgresRecordTable::createSchema(PostgresConnection& pg)
{
    if (auto done = pg.execute(schema); !done)
        return done;
    return PostgresClassTables::createDeclared(pg);
}

base::Result<std::string> PostgresRecordTable::create(const std::string& className, const FieldMap& fields,
    const AccessRights& rights, const std::optional<std::string>& objectId)
{
    auto made = newStoredRecord(fields, rights, objectId);
    if (!made)
        return made.error();
    StoredRecord& record = *made;
    // The usual create: a class whose columns are known, in one statement.
    if (m_tables.covers(className, fields) && grantsFitOneStatement(rights)) {
        auto id = m_pool.use(
            [&](PostgresConnection& pg) { return insertInOneStatement(pg, className, record, rights, fields); });
        if (!id)
            return id.error();
        record.id = *id;
        return recordJson(record);
    }
    ClassAdditions added;
    auto created = m_pool.use([&](PostgresConnection& pg) -> base::Result<std::string> {
        PostgresTransaction transaction(pg);
        if (auto done = m_tables.ensure(pg, className, fields, added); !done)
            return done.error();
        auto inserted = pg.query("INSERT INTO record(object_id, class, created_at, updated_at, public_read,"
                                 " public_write, acl, fields) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) RETURNING id",
            {record.objectId, className, record.createdAt, record.updatedAt, flag(rights.publicRead),
                flag(rights.publicWrite), record.aclJson, record.fieldsJson});
        if (!inserted)
            return inserted.error();
        record.id = inserted->integer(0, 0);
        if (auto done = insertClassRow(pg, record.id, className, record.createdAt, fields); !done)
            return done.error();
        if (auto done = insertGrants(pg, record.id, rights); !done)
            return done.error();
        if (auto done = transaction.commit(); !done)
            return done.error();
        return recordJson(record);
    });
    if (created)
        m_tables.publish(added);
    return created;
}

base::Result<std::string> PostgresRecordTable::read(const std::string& className, const std::string& objectId,
    const AccessRules::Caller& caller)
{
    auto loaded = m_pool.use([&](PostgresConnection& pg) { return loadRecord(pg, className, objectId, false); });
    if (!loaded)
        return loaded.error();
    if (!*loaded || !AccessRules::mayRead(rightsOf(**loaded), caller))
        return recordNotFound();
    return recordJson(**loaded);
}

base::Result<std::string> PostgresRecordTable::update(const std::string& className, const std::string& objectId,
    const FieldChanges& changes, const std::optional<AccessRights>& rights, const AccessRules::Caller& caller)
{
    ClassAdditions added;
    auto updated = m_pool.use([&](PostgresConnection& pg) -> base::Result<std::string> {
        PostgresTransaction transaction(pg);
        // The new fields are known only from the stored ones; columns they need are added
        // before any row of the class is touched (PostgresClassTables.h), so the record is
        // read once unlocked to learn them, then again under its lock.
        auto peek = loadRecord(pg, className, objectId, false);
        if (!peek)
            return peek.error();
        if (*peek) {
            if (auto done = m_tables.ensure(pg, className, changedFields(fieldsOf(**peek), changes), added); !done)
                return done.error();
        }
        auto loaded = writableRecord(pg, className, objectId, caller);
        if (!loaded)
            return loaded.error();
        StoredRecord record = **loaded;
        FieldMap fields = changedFields(fieldsOf(record), changes);
        if (auto storable = refuseNulTexts(fields); !storable)
            return storable.error();
        if (auto done = m_tables.ensure(pg, className, fields, added); !done)
            return done.error();
        AccessRights newRights = rights ? *rights : rightsOf(record);
        record.updatedAt = std::max(nowMilliseconds(), record.updatedAt);
        record.fieldsJson = fieldsToJson(fields).dump();
        record.aclJson = accessRightsToJson(newRights).dump();
        if (auto done = deleteClassRow(pg, record.id, className); !done)
            return done.error();
        auto grants = pg.query("DELETE FROM record_grant WHERE record_id = $1", {record.id});
        if (!grants)
            return grants.error();
        auto row = pg.query("UPDATE record SET updated_at = $2, public_read = $3, public_write = $4, acl = $5,"
                            " fields = $6 WHERE id = $1",
            {record.id, record.updatedAt, flag(newRights.publicRead), flag(newRights.publicWrite), record.aclJson,
                record.fieldsJson});
        if (!row)
            return row.error();
        if (auto done = insertClassRow(pg, record.id, className, record.createdAt, fields); !done)
            return done.error();
        if (auto done = insertGrants(pg, record.id, newRights); !done)
            return done.error();
        if (auto done = transaction.commit(); !done)
            return done.error();
        return recordJson(record);
    });
    if (updated)
        m_tables.publish(added);
    return updated;
}

base::Result<void> PostgresRecordTable::remove(const std::string& className, const std::string& objectId,
    const AccessRules::Caller& caller)
{
    return m_pool.use([&](PostgresConnection& pg) -> base::Result<void> {
        PostgresTransaction transaction(pg);
        auto loaded = writableRecord(pg, className, objectId, caller);
        if (!loaded)
            return loaded.error();
        // The class row and the grants go with the record row (ON DELETE CASCADE).
        auto removed = pg.query("DELETE FROM record WHERE id = $1", {(**loaded).id});
        if (!removed)
            return removed.error();
        return transaction.commit();
    });
}

base::Result<std::string> PostgresRecordTable::query(const QueryDescription& query, const AccessRules::Caller& caller)
{
    return m_pool.use([&](PostgresConnection& pg) -> base::Result<std::string> {
        auto shape = m_tables.shapeFor(pg, query);
        if (!shape)
            return shape.error();
        auto compiled = RecordQuerySql::compile(query, caller, shape->get(), SqlDialect::postgres);
        if (compiled.matchesNothing)
            return std::string("{\"results\":[]}");
        auto rows = pg.query(compiled.text, boundValues(compiled.values));
        if (!rows)
            return rows.error();
        std::string answer = "{\"results\":[";
        for (int row = 0; row < rows->count(); ++row) {
            if (row > 0)
                answer += ',';
            answer += recordJson(recordFromRow(*rows, row));
        }
        return answer + "]}";
    });
}

base::Result<std::map<std::string, std::string>> PostgresRecordTable::readableByObjectId(const std::string& className,
    const std::vector<std::string>& objectIds, const AccessRules::Caller& caller)
{
    // The ids go as one JSON array, so that one prepared statement serves any number; an id
    // holding a NUL names no record (and a JSON text cannot carry it into PostgreSQL).
    nlohmann::json ids = nlohmann::json::array();
    for (const auto& id : objectIds)
        if (id.find('\0') == std::string::npos)
            ids.push_back(id);
    std::string rule = AccessRules::readableCondition();
    rule.replace(rule.find('?'), 1, "$3");
    auto rows = m_pool.use([&](PostgresConnection& pg) {
        return pg.query("SELECT r.object_id, r.created_at, r.updated_at, r.acl, r.fields, r.id FROM record r"
                        " WHERE r.object_id IN (SELECT json_array_elements_text($1::json)) AND r.class = $2 AND "
                + rule,
            {ids.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), className,
                caller ? PgValue(*caller) : PgValue(nullptr)});
    });
    if (!rows)
        return rows.error();
    std::map<std::string, std::string> found;
    for (int row = 0; row < rows->count(); ++row) {
        auto record = recordFromRow(*rows, row);
        found.emplace(record.objectId, recordJson(record));
    }
    return found;
}

base::Result<void> PostgresRecordTable::refreshStatistics()
{
    // The record tables only: a plain ANALYZE would sample the system catalogues too.
    return m_pool.use([](PostgresConnection& pg) -> base::Result<void> {
        auto tables = pg.query("SELECT tablename FROM pg_tables WHERE schemaname = current_schema()"
                               " AND (tablename LIKE 'class\\_%' OR tablename IN ('record', 'record_grant'))");
        if (!tables)
            return tables.error();
        std::string names;
        for (int row = 0; row < tables->count(); ++row)
            names += (row ? ", " : "") + sqlName(tables->text(row, 0));
        return names.empty() ? base::Result<void>{} : pg.execute("ANALYZE " + names);
    });
}

}
