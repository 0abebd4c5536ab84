#include "store/server/sqlite/SqliteRecordTable.h"

#include "store/server/database/WallClock.h"
#include "store/server/records/RecordQuerySql.h"
#include "store/server/records/StoredRecord.h"
#include "store/server/sqlite/SqliteClassTables.h"
#include "store/server/sqlite/SqliteTransaction.h"

#include <atomic>
#include <chrono>

#include "base/Log.h"

namespace store::server {

namespace {

const char* schema = R"sql(
CREATE TABLE record (
    id INTEGER PRIMARY KEY,
    object_id TEXT NOT NULL UNIQUE,
    class TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL,
    public_read INTEGER NOT NULL,
    public_write INTEGER NOT NULL,
    acl TEXT NOT NULL,
    fields TEXT NOT NULL
);
CREATE INDEX record_by_class ON record(class, created_at);
CREATE TABLE record_grant (
    record_id INTEGER NOT NULL REFERENCES record(id) ON DELETE CASCADE,
    user_id TEXT NOT NULL,
    can_read INTEGER NOT NULL,
    can_write INTEGER NOT NULL,
    PRIMARY KEY (record_id, user_id)
) WITHOUT ROWID;
CREATE TABLE record_field (
    record_id INTEGER NOT NULL REFERENCES record(id) ON DELETE CASCADE,
    key TEXT NOT NULL,
    class TEXT NOT NULL,
    kind INTEGER NOT NULL,
    text TEXT,
    number REAL,
    PRIMARY KEY (record_id, key)
) WITHOUT ROWID;
CREATE INDEX record_field_by_text ON record_field(class, key, text);
CREATE INDEX record_field_by_number ON record_field(class, key, number);
)sql";

StoredRecord recordFromRow(const SqliteStatement& row)
{
    return {row.integer(5), row.text(0), row.integer(1), row.integer(2), row.text(3), row.text(4)};
}

// When a write's changes to the trigram (FTS5) tables run: just before its transaction
// commits (SqliteConnection::beforeCommit), so that the writes of a group commit add one
// index segment together rather than one each; or now, where no savepoint follows (the
// migration, which would otherwise hold every record's text until its end).
enum class SearchTiming { atCommit, now };

base::Result<void> writeSearchEntry(SqliteConnection& sql, SqliteConnection::Deferred change, SearchTiming timing)
{
    if (timing == SearchTiming::now)
        return change(sql);
    return sql.beforeCommit(std::move(change));
}

// The record's row in its class table: one typed column per field (SqliteClassTables.h), and
// the searched texts in their trigram tables. Creates what the fields need first.
base::Result<void> insertClassRow(SqliteConnection& sql, SqliteClassTables& tables, SqliteClassTables::Additions& added,
    std::int64_t recordId, const std::string& className, std::int64_t createdAt, const FieldMap& fields,
    SearchTiming timing = SearchTiming::atCommit)
{
    if (auto done = tables.ensure(sql, className, fields, added); !done)
        return done;
    std::string columns = "id, created_at";
    std::string values = "?1, ?2";
    int parameter = 2;
    for (const auto& [key, value] : fields) {
        columns += ", " + sqlName(columnName(key, kindOf(value)));
        values += ", ?" + std::to_string(++parameter);
    }
    auto& insert = sql.cached("INSERT INTO " + sqlName(classTableName(className)) + " (" + columns + ") VALUES (" + values + ")");
    insert.bind(1, recordId);
    insert.bind(2, createdAt);
    parameter = 2;
    for (const auto& [key, value] : fields) {
        ++parameter;
        std::visit([&](const auto& bound) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(bound)>, std::nullptr_t>)
                insert.bind(parameter, bound);
        }, columnValue(value));
    }
    if (auto done = insert.run(); !done)
        return done;
    for (const auto& key : tables.searchKeys(className, added)) {
        auto found = fields.find(key);
        if (found == fields.end() || !std::holds_alternative<std::string>(found->second))
            continue;
        auto insertText = [table = searchTableName(className, key), recordId, text = std::get<std::string>(found->second)](
                          SqliteConnection& connection) -> base::Result<void> {
            auto& statement = connection.cached("INSERT INTO " + sqlName(table) + " (rowid, value) VALUES (?1, ?2)");
            statement.bind(1, recordId);
            statement.bind(2, text);
            return statement.run();
        };
        if (auto done = writeSearchEntry(sql, std::move(insertText), timing); !done)
            return done;
    }
    return {};
}

base::Result<void> deleteClassRow(SqliteConnection& sql, SqliteClassTables& tables, SqliteClassTables::Additions& added,
    std::int64_t recordId, const std::string& className)
{
    if (!tables.shape(className) && !added.added.count(className))
        return {};
    auto& remove = sql.cached("DELETE FROM " + sqlName(classTableName(className)) + " WHERE id = ?1");
    remove.bind(1, recordId);
    if (auto done = remove.run(); !done)
        return done;
    for (const auto& key : tables.searchKeys(className, added)) {
        auto removeText = [table = searchTableName(className, key), recordId](SqliteConnection& connection) {
            auto& statement = connection.cached("DELETE FROM " + sqlName(table) + " WHERE rowid = ?1");
            statement.bind(1, recordId);
            return statement.run();
        };
        if (auto done = writeSearchEntry(sql, std::move(removeText), SearchTiming::atCommit); !done)
            return done;
    }
    return {};
}

base::Result<void> insertGrants(SqliteConnection& sql, std::int64_t recordId, const AccessRights& rights)
{
    auto& insert = sql.cached("INSERT OR REPLACE INTO record_grant(record_id, user_id, can_read, can_write)"
                              " VALUES (?1, ?2, ?3, ?4)");
    for (const auto& grant : rights.grants) {
        insert.bind(1, recordId);
        insert.bind(2, grant.userId);
        insert.bind(3, grant.read ? 1 : 0);
        insert.bind(4, grant.write ? 1 : 0);
        if (auto done = insert.run(); !done)
            return done;
        insert.reset();
    }
    return {};
}

base::Result<void> deleteRows(SqliteConnection& sql, const char* statement, std::int64_t recordId)
{
    auto& remove = sql.cached(statement);
    remove.bind(1, recordId);
    return remove.run();
}

base::Result<std::optional<StoredRecord>> loadRecord(SqliteConnection& sql, const std::string& className,
    const std::string& objectId)
{
    auto& select = sql.cached("SELECT object_id, created_at, updated_at, acl, fields, id FROM record"
                              " WHERE object_id = ?1 AND class = ?2");
    select.bind(1, objectId);
    select.bind(2, className);
    auto row = select.step();
    if (!row)
        return row.error();
    if (!*row)
        return std::optional<StoredRecord>();
    return std::optional<StoredRecord>(recordFromRow(select));
}

base::Result<std::int64_t> insertRecordRow(SqliteConnection& sql, const std::string& className,
    const StoredRecord& record, const AccessRights& rights)
{
    auto& insert = sql.cached("INSERT INTO record(object_id, class, created_at, updated_at, public_read,"
                              " public_write, acl, fields) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) RETURNING id");
    insert.bind(1, record.objectId);
    insert.bind(2, className);
    insert.bind(3, record.createdAt);
    insert.bind(4, record.updatedAt);
    insert.bind(5, rights.publicRead ? 1 : 0);
    insert.bind(6, rights.publicWrite ? 1 : 0);
    insert.bind(7, record.aclJson);
    insert.bind(8, record.fieldsJson);
    auto row = insert.step();
    if (!row)
        return row.error();
    std::int64_t id = insert.integer(0);
    if (auto done = insert.run(); !done)
        return done.error();
    return id;
}

base::Result<void> updateRecordRow(SqliteConnection& sql, const StoredRecord& record, const AccessRights& rights)
{
    auto& update = sql.cached("UPDATE record SET updated_at = ?2, public_read = ?3, public_write = ?4, acl = ?5,"
                              " fields = ?6 WHERE id = ?1");
    update.bind(1, record.id);
    update.bind(2, record.updatedAt);
    update.bind(3, rights.publicRead ? 1 : 0);
    update.bind(4, rights.publicWrite ? 1 : 0);
    update.bind(5, record.aclJson);
    update.bind(6, record.fieldsJson);
    return update.run();
}

base::Result<std::optional<StoredRecord>> writableRecord(SqliteConnection& sql, const std::string& className,
    const std::string& objectId, const AccessRules::Caller& caller)
{
    auto loaded = loadRecord(sql, className, objectId);
    if (!loaded)
        return loaded.error();
    if (!*loaded)
        return recordNotFound();
    if (auto writable = checkWritable(**loaded, caller); !writable)
        return writable.error();
    return loaded;
}

// The records of the one-row-per-field version moved into their class tables, from
// the JSON of their fields (what they answered with), and the old field rows dropped.
base::Result<void> moveIntoClassTables(SqliteConnection& sql)
{
    if (auto done = SqliteClassTables::createDeclared(sql); !done)
        return done;
    auto shapes = SqliteClassTables::readShapes(sql);
    if (!shapes)
        return shapes.error();
    SqliteClassTables tables(std::move(*shapes));
    SqliteClassTables::Additions added;
    auto rows = sql.prepare("SELECT id, class, created_at, fields FROM record ORDER BY id");
    while (true) {
        auto row = rows.step();
        if (!row)
            return row.error();
        if (!*row)
            break;
        auto fields = fieldsFromJson(nlohmann::json::parse(rows.text(3), nullptr, false));
        if (!fields)
            return base::Error{base::ErrorCode::internal, "database_error",
                "record " + std::to_string(rows.integer(0)) + " has unreadable fields"};
        if (auto done = insertClassRow(sql, tables, added, rows.integer(0), rows.text(1), rows.integer(2), *fields,
                SearchTiming::now);
            !done)
            return done;
    }
    return sql.execute("DROP TABLE record_field");
}

// Statistics are refreshed as the data grows (after 64, 128, 256 ... writes, at least
// every 65,536), each ANALYZE reading a bounded sample, so the planner's choice follows
// the selectivity of today's data.
bool statisticsDue(std::uint64_t writes)
{
    constexpr std::uint64_t cap = 65536;
    if (writes < 64)
        return false;
    if (writes >= cap)
        return writes % cap == 0;
    return (writes & (writes - 1)) == 0;
}

}

struct SqliteRecordTable::State {
    explicit State(SqliteDatabase& database) : tables(database) {}
    SqliteClassTables tables;
    std::atomic<std::uint64_t> writes{0};
};

SqliteRecordTable::SqliteRecordTable(SqliteDatabase& database)
    : m_database(database)
    , m_state(std::make_unique<State>(database))
{
}

SqliteRecordTable::~SqliteRecordTable() = default;

void SqliteRecordTable::addMigrations(MigrationList& migrations)
{
    migrations.add({"records-1", schema});
    migrations.add({"records-2", "", moveIntoClassTables});
}

base::Result<void> SqliteRecordTable::refreshStatistics()
{
    return m_database.run([](SqliteConnection& sql) -> base::Result<void> {
        if (auto done = sql.execute("PRAGMA analysis_limit=1000"); !done)
            return done;
        return sql.execute("ANALYZE");
    });
}

void SqliteRecordTable::wrote()
{
    if (!statisticsDue(++m_state->writes))
        return;
    if (auto done = refreshStatistics(); !done)
        base::log("records: ANALYZE failed: " + done.error().message);
}

base::Result<std::string> SqliteRecordTable::create(const std::string& className, const FieldMap& fields,
    const AccessRights& rights, const std::optional<std::string>& objectId)
{
    auto made = newStoredRecord(fields, rights, objectId);
    if (!made)
        return made.error();
    StoredRecord& record = *made;
    auto& tables = m_state->tables;
    SqliteClassTables::Additions added;
    auto created = m_database.run([&](SqliteConnection& sql) -> base::Result<std::string> {
        SqliteTransaction transaction(sql);
        auto id = insertRecordRow(sql, className, record, rights);
        if (!id)
            return id.error();
        if (auto done = insertClassRow(sql, tables, added, *id, className, record.createdAt, fields); !done)
            return done.error();
        if (auto done = insertGrants(sql, *id, rights); !done)
            return done.error();
        if (auto done = transaction.commit(); !done)
            return done.error();
        sql.afterCommit([&tables, added] { tables.publish(added); });
        return recordJson(record);
    });
    if (created)
        wrote();
    return created;
}

base::Result<std::string> SqliteRecordTable::read(const std::string& className, const std::string& objectId,
    const AccessRules::Caller& caller)
{
    auto loaded = m_database.read([&](SqliteConnection& sql) { return loadRecord(sql, className, objectId); });
    if (!loaded)
        return loaded.error();
    if (!*loaded || !AccessRules::mayRead(rightsOf(**loaded), caller))
        return recordNotFound();
    return recordJson(**loaded);
}

base::Result<std::string> SqliteRecordTable::update(const std::string& className, const std::string& objectId,
    const FieldChanges& changes, const std::optional<AccessRights>& rights, const AccessRules::Caller& caller)
{
    auto& tables = m_state->tables;
    SqliteClassTables::Additions added;
    auto updated = m_database.run([&](SqliteConnection& sql) -> base::Result<std::string> {
        SqliteTransaction transaction(sql);
        auto loaded = writableRecord(sql, className, objectId, caller);
        if (!loaded)
            return loaded.error();
        StoredRecord record = **loaded;
        FieldMap fields = changedFields(fieldsOf(record), changes);
        if (auto storable = refuseNulTexts(fields); !storable)
            return storable.error();
        AccessRights newRights = rights ? *rights : rightsOf(record);
        record.updatedAt = std::max(nowMilliseconds(), record.updatedAt);
        record.fieldsJson = fieldsToJson(fields).dump();
        record.aclJson = accessRightsToJson(newRights).dump();
        if (auto done = deleteClassRow(sql, tables, added, record.id, className); !done)
            return done.error();
        if (auto done = deleteRows(sql, "DELETE FROM record_grant WHERE record_id = ?1", record.id); !done)
            return done.error();
        if (auto done = updateRecordRow(sql, record, newRights); !done)
            return done.error();
        if (auto done = insertClassRow(sql, tables, added, record.id, className, record.createdAt, fields); !done)
            return done.error();
        if (auto done = insertGrants(sql, record.id, newRights); !done)
            return done.error();
        if (auto done = transaction.commit(); !done)
            return done.error();
        sql.afterCommit([&tables, added] { tables.publish(added); });
        return recordJson(record);
    });
    if (updated)
        wrote();
    return updated;
}

base::Result<void> SqliteRecordTable::remove(const std::string& className, const std::string& objectId,
    const AccessRules::Caller& caller)
{
    auto& tables = m_state->tables;
    SqliteClassTables::Additions none;
    auto removed = m_database.run([&](SqliteConnection& sql) -> base::Result<void> {
        SqliteTransaction transaction(sql);
        auto loaded = writableRecord(sql, className, objectId, caller);
        if (!loaded)
            return loaded.error();
        // The class row and the grants go with the record row (ON DELETE CASCADE).
        if (auto done = deleteClassRow(sql, tables, none, (**loaded).id, className); !done)
            return done;
        if (auto done = deleteRows(sql, "DELETE FROM record WHERE id = ?1", (**loaded).id); !done)
            return done;
        return transaction.commit();
    });
    if (removed)
        wrote();
    return removed;
}

base::Result<std::string> SqliteRecordTable::query(const QueryDescription& query, const AccessRules::Caller& caller)
{
    auto shape = m_state->tables.shape(query.className);
    auto compiled = RecordQuerySql::compile(query, caller, shape.get());
    if (compiled.matchesNothing)
        return std::string("{\"results\":[]}");
    return m_database.read([&](SqliteConnection& sql) -> base::Result<std::string> {
        auto& select = sql.cached(compiled.text);
        select.bindAll(compiled.values);
        std::string answer = "{\"results\":[";
        bool first = true;
        while (true) {
            auto row = select.step();
            if (!row)
                return row.error();
            if (!*row)
                break;
            if (!first)
                answer += ',';
            first = false;
            appendRecordJson(answer, recordFromRow(select));
        }
        return answer + "]}";
    });
}

base::Result<std::map<std::string, std::string>> SqliteRecordTable::readableByObjectId(const std::string& className,
    const std::vector<std::string>& objectIds, const AccessRules::Caller& caller)
{
    // The ids go as one JSON array, so that one prepared statement serves any number.
    std::string ids = nlohmann::json(objectIds).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return m_database.read([&](SqliteConnection& sql) -> base::Result<std::map<std::string, std::string>> {
        auto& select = sql.cached(std::string("SELECT r.object_id, r.created_at, r.updated_at, r.acl, r.fields, r.id"
                                              " FROM record r WHERE r.object_id IN (SELECT value FROM json_each(?))"
                                              " AND r.class = ? AND ")
            + AccessRules::readableCondition());
        select.bind(1, ids);
        select.bind(2, className);
        select.bind(3, caller);
        std::map<std::string, std::string> found;
        while (true) {
            auto row = select.step();
            if (!row)
                return row.error();
            if (!*row)
                return found;
            auto record = recordFromRow(select);
            found.emplace(record.objectId, recordJson(record));
        }
    });
}

}
