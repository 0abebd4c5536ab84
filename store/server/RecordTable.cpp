/*
 * Stores records in SQLite and answers with their JSON. The record row holds the whole record, its
 * ACL and fields as JSON texts; the rows of record_field and record_grant repeat that data in a
 * form SQL can search. A write therefore changes both sides within one transaction. update() and
 * remove() first pass through writableRecord(), which loads the row and applies the access rule,
 * while queries are compiled by RecordQuerySql and deliver the same columns, in the same order, as
 * the load of a single record.
 */
#include "store/server/RecordTable.h"

#include "store/server/RandomId.h"
#include "store/server/RecordQuerySql.h"
#include "store/server/SqlTransaction.h"
#include "store/server/WallClock.h"

#include <chrono>

namespace store::server {

namespace {

constexpr std::size_t objectIdBytes = 16;

// The class is repeated in record_field so that its two indexes can lead with class and key and
// find a value without touching record. The primary key allows one row per record and key. ON
// DELETE CASCADE removes field and grant rows along with their record, provided the connection has
// SQLite's foreign keys switched on.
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

// A record row as read or about to be written; the class is not in it, so the functions that need
// it take it as a parameter. ACL and fields stay JSON text, so an answer can be built without
// parsing them.
struct StoredRecord {
    std::int64_t id = 0; // the row's own number, which the field and grant rows refer to
    std::string objectId;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    std::string aclJson;
    std::string fieldsJson;
};

std::string dateJson(std::int64_t milliseconds)
{
    return valueToJson(Date(std::chrono::milliseconds(milliseconds))).dump();
}

// Pastes the stored ACL and fields texts in unchanged, so both must already be valid JSON; the
// object id is quoted and escaped by dump().
std::string recordJson(const StoredRecord& record)
{
    return "{\"objectId\":" + nlohmann::json(record.objectId).dump() + ",\"createdAt\":" + dateJson(record.createdAt)
        + ",\"updatedAt\":" + dateJson(record.updatedAt) + ",\"ACL\":" + record.aclJson
        + ",\"fields\":" + record.fieldsJson + "}";
}

// The column numbers fit both loadRecord()'s SELECT and the result columns of RecordQuerySql, with
// the row id last, at 5. Reordering either SELECT means changing this too.
StoredRecord recordFromRow(const SqlStatement& row)
{
    return {row.integer(5), row.text(0), row.integer(1), row.integer(2), row.text(3), row.text(4)};
}

base::Error notFound()
{
    return {base::ErrorCode::notFound, "not_found", "The record does not exist."};
}

// Binds all six parameters for each field, null included, so nothing of the field before remains
// in the reused statement. The plain INSERT fails on a key the record already has a row for, which
// is why update() deletes the old rows first.
base::Result<void> insertFields(SqlConnection& sql, std::int64_t recordId, const std::string& className,
    const FieldMap& fields)
{
    auto& insert = sql.cached("INSERT INTO record_field(record_id, key, class, kind, text, number)"
                              " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    for (const auto& [key, value] : fields) {
        auto stored = storedValue(value);
        insert.bind(1, recordId);
        insert.bind(2, key);
        insert.bind(3, className);
        insert.bind(4, stored.kind);
        insert.bind(5, stored.text);
        if (stored.number)
            insert.bind(6, *stored.number);
        else
            insert.bindNull(6);
        if (auto done = insert.run(); !done)
            return done;
        insert.reset();
    }
    return {};
}

// OR REPLACE lets the last grant win when a user is listed twice: read only, then write only, ends
// as write only, not as both.
base::Result<void> insertGrants(SqlConnection& sql, std::int64_t recordId, const AccessRights& rights)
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

// The statement must take the record id as its one parameter.
base::Result<void> deleteRows(SqlConnection& sql, const char* statement, std::int64_t recordId)
{
    auto& remove = sql.cached(statement);
    remove.bind(1, recordId);
    return remove.run();
}

// The rows that queries find a record by: one per field, one per user granted access.
base::Result<void> insertIndexRows(SqlConnection& sql, std::int64_t recordId, const std::string& className,
    const FieldMap& fields, const AccessRights& rights)
{
    if (auto done = insertFields(sql, recordId, className, fields); !done)
        return done;
    return insertGrants(sql, recordId, rights);
}

base::Result<void> deleteIndexRows(SqlConnection& sql, std::int64_t recordId)
{
    for (const char* statement : {"DELETE FROM record_field WHERE record_id = ?1",
             "DELETE FROM record_grant WHERE record_id = ?1"}) {
        if (auto done = deleteRows(sql, statement, recordId); !done)
            return done;
    }
    return {};
}

// Has three outcomes: a database error, an empty optional when no record has this id in this
// class, or the record. An id that exists under another class counts as absent.
base::Result<std::optional<StoredRecord>> loadRecord(SqlConnection& sql, const std::string& className,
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

// The stored rights of a record: its ACL text was written by accessRightsToJson.
AccessRights rightsOf(const StoredRecord& record)
{
    auto parsed = accessRightsFromJson(nlohmann::json::parse(record.aclJson, nullptr, false));
    return parsed ? *parsed : AccessRights{};
}

// Parsing runs without exceptions; a text that fieldsFromJson does not accept gives an empty map.
FieldMap fieldsOf(const StoredRecord& record)
{
    auto parsed = fieldsFromJson(nlohmann::json::parse(record.fieldsJson, nullptr, false));
    return parsed ? *parsed : FieldMap{};
}

// RETURNING hands back the row number SQLite chose, which the field and grant rows need. It is
// read while the statement still stands on that row, before run() is called.
base::Result<std::int64_t> insertRecordRow(SqlConnection& sql, const std::string& className,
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

// object_id, class and created_at are left out, so an update keeps them as they were.
base::Result<void> updateRecordRow(SqlConnection& sql, const StoredRecord& record, const AccessRights& rights)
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

// A change without a value removes its key, and keys not named stay: {a:1, b:2} with b unset and c
// set to 3 becomes {a:1, c:3}. The map is taken by value, so the caller's own is not altered.
FieldMap changedFields(FieldMap fields, const FieldChanges& changes)
{
    for (const auto& [key, value] : changes) {
        if (value)
            fields[key] = *value;
        else
            fields.erase(key);
    }
    return fields;
}

// Runs inside the caller's transaction, so that the row checked is the row then changed. On
// success the optional is never empty, which is why callers dereference it twice without a test.
base::Result<std::optional<StoredRecord>> writableRecord(SqlConnection& sql, const std::string& className,
    const std::string& objectId, const AccessRules::Caller& caller)
{
    auto loaded = loadRecord(sql, className, objectId);
    if (!loaded)
        return loaded.error();
    if (!*loaded)
        return notFound();
    switch (AccessRules::mayWrite(rightsOf(**loaded), caller)) {
    // Answered just like a missing record, so the caller does not learn that the id exists.
    case WriteDecision::hidden: return notFound();
    case WriteDecision::forbidden:
        return base::Error{base::ErrorCode::permissionDenied, "forbidden", "You may not change or delete this record."};
    case WriteDecision::allowed: break;
    }
    return loaded;
}

}

RecordTable::RecordTable(Database& database)
    : m_database(database)
{
}

void RecordTable::addMigrations(MigrationList& migrations)
{
    migrations.add({"records-1", schema});
}

// Uses the given id, or a random one if there is none. An id already taken, in whatever class,
// violates the UNIQUE column and comes back as the insert's error.
base::Result<std::string> RecordTable::create(const std::string& className, const FieldMap& fields,
    const AccessRights& rights, const std::optional<std::string>& objectId)
{
    StoredRecord record;
    record.objectId = objectId.value_or(randomId(objectIdBytes));
    record.createdAt = record.updatedAt = nowMilliseconds();
    record.aclJson = accessRightsToJson(rights).dump();
    record.fieldsJson = fieldsToJson(fields).dump();
    return m_database.run([&](SqlConnection& sql) -> base::Result<std::string> {
        SqlTransaction transaction(sql);
        auto id = insertRecordRow(sql, className, record, rights);
        if (!id)
            return id.error();
        if (auto done = insertIndexRows(sql, *id, className, fields, rights); !done)
            return done.error();
        if (auto done = transaction.commit(); !done)
            return done.error();
        return recordJson(record);
    });
}

base::Result<std::string> RecordTable::read(const std::string& className, const std::string& objectId,
    const AccessRules::Caller& caller)
{
    auto loaded = m_database.read([&](SqlConnection& sql) { return loadRecord(sql, className, objectId); });
    if (!loaded)
        return loaded.error();
    // A record the caller may not read gives the same answer as one that does not exist.
    if (!*loaded || !AccessRules::mayRead(rightsOf(**loaded), caller))
        return notFound();
    return recordJson(**loaded);
}

base::Result<std::string> RecordTable::update(const std::string& className, const std::string& objectId,
    const FieldChanges& changes, const std::optional<AccessRights>& rights, const AccessRules::Caller& caller)
{
    return m_database.run([&](SqlConnection& sql) -> base::Result<std::string> {
        SqlTransaction transaction(sql);
        auto loaded = writableRecord(sql, className, objectId, caller);
        if (!loaded)
            return loaded.error();
        StoredRecord record = **loaded;
        FieldMap fields = changedFields(fieldsOf(record), changes);
        // Without new rights the stored ones are kept; they are read here, before aclJson is
        // overwritten below.
        AccessRights newRights = rights ? *rights : rightsOf(record);
        // Keeps the time from running backwards when the clock was set back: with 5000 stored and
        // the clock at 4000 it stays 5000.
        record.updatedAt = std::max(nowMilliseconds(), record.updatedAt);
        record.fieldsJson = fieldsToJson(fields).dump();
        record.aclJson = accessRightsToJson(newRights).dump();
        // All old rows go before the new ones come: an unchanged key would clash with its own
        // primary key, and a removed field or grant would leave a row that queries still find.
        if (auto done = deleteIndexRows(sql, record.id); !done)
            return done.error();
        if (auto done = updateRecordRow(sql, record, newRights); !done)
            return done.error();
        if (auto done = insertIndexRows(sql, record.id, className, fields, newRights); !done)
            return done.error();
        if (auto done = transaction.commit(); !done)
            return done.error();
        return recordJson(record);
    });
}

base::Result<void> RecordTable::remove(const std::string& className, const std::string& objectId,
    const AccessRules::Caller& caller)
{
    return m_database.run([&](SqlConnection& sql) -> base::Result<void> {
        SqlTransaction transaction(sql);
        auto loaded = writableRecord(sql, className, objectId, caller);
        if (!loaded)
            return loaded.error();
        // Names just the record row; its field and grant rows follow through the cascade in the
        // schema.
        if (auto done = deleteRows(sql, "DELETE FROM record WHERE id = ?1", (**loaded).id); !done)
            return done;
        return transaction.commit();
    });
}

base::Result<std::string> RecordTable::query(const QueryDescription& query, const AccessRules::Caller& caller)
{
    // The caller is compiled into the statement, so the rows below are not tested with mayRead()
    // again.
    auto compiled = RecordQuerySql::compile(query, caller);
    return m_database.read([&](SqlConnection& sql) -> base::Result<std::string> {
        auto& select = sql.cached(compiled.text);
        compiled.bindTo(select);
        std::string answer = "{\"results\":[";
        bool first = true;
        // Without a match the loop ends at once and the answer is {"results":[]}.
        while (true) {
            auto row = select.step();
            if (!row)
                return row.error();
            if (!*row)
                break;
            if (!first)
                answer += ',';
            first = false;
            answer += recordJson(recordFromRow(select));
        }
        return answer + "]}";
    });
}

}
