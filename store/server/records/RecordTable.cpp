#include "store/server/records/RecordTable.h"

#include "store/server/database/WallClock.h"
#include "store/server/records/RecordQuerySql.h"

#include <algorithm>
#include <vector>

namespace store::server {

namespace {

constexpr const char* recordColumns = "object_id, created_at, updated_at, acl, fields, id";

// A row of the columns RecordQuerySql documents (and recordColumns lists).
StoredRecord recordFromRow(const SqlRow& row)
{
    return {row.integer(5), row.text(0), row.integer(1), row.integer(2), row.text(3), row.text(4)};
}

std::int64_t flag(bool value)
{
    return value ? 1 : 0;
}

base::Result<void> deleteClassRow(SqlSession& sql, ClassTables& tables, const ClassAdditions& added,
    std::int64_t recordId, const std::string& className)
{
    if (auto done = sql.run("DELETE FROM " + sqlName(classTableName(className)) + " WHERE id = ?", {recordId}); !done)
        return done.error();
    for (const auto& key : tables.searchKeys(className, added))
        if (auto done = tables.dialect().searchTextRemoved(sql, className, key, recordId); !done)
            return done;
    return {};
}

base::Result<void> insertGrants(SqlSession& sql, std::int64_t recordId, const AccessRights& rights)
{
    for (const auto& grant : rights.grants) {
        auto inserted = sql.run("INSERT INTO record_grant(record_id, user_id, can_read, can_write) VALUES (?, ?, ?, ?)"
                                " ON CONFLICT (record_id, user_id) DO UPDATE SET can_read = excluded.can_read,"
                                " can_write = excluded.can_write",
            {recordId, grant.userId, flag(grant.read), flag(grant.write)});
        if (!inserted)
            return inserted.error();
    }
    return {};
}

// The record's row; `lock` keeps it for the rest of the transaction, so that two updates
// of one record apply one after the other. No stored objectId holds a NUL.
base::Result<std::optional<StoredRecord>> loadRecord(SqlSession& sql, const std::string& className,
    const std::string& objectId, const char* lock = "")
{
    if (objectId.find('\0') != std::string::npos)
        return std::optional<StoredRecord>();
    return firstRow(sql, std::string("SELECT ") + recordColumns + " FROM record WHERE object_id = ? AND class = ?" + lock,
        {objectId, className}, recordFromRow);
}

base::Result<std::int64_t> insertRecordRow(SqlSession& sql, const std::string& className, const StoredRecord& record,
    const AccessRights& rights)
{
    auto id = firstRow(sql,
        "INSERT INTO record(object_id, class, created_at, updated_at, public_read, public_write, acl, fields)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
        {record.objectId, className, record.createdAt, record.updatedAt, flag(rights.publicRead),
            flag(rights.publicWrite), record.aclJson, record.fieldsJson},
        [](const SqlRow& row) { return row.integer(0); });
    if (!id)
        return id.error();
    return **id;
}

base::Result<void> updateRecordRow(SqlSession& sql, const StoredRecord& record, const AccessRights& rights)
{
    return succeeded(sql.run("UPDATE record SET updated_at = ?, public_read = ?, public_write = ?, acl = ?, fields = ?"
                             " WHERE id = ?",
        {record.updatedAt, flag(rights.publicRead), flag(rights.publicWrite), record.aclJson, record.fieldsJson,
            record.id}));
}

// A schema step's session, whose search entries go in at once: deferred to the step's
// commit, every record's text would be held until its end.
class StepSession : public SqlSession {
public:
    explicit StepSession(SqlSession& sql) : m_sql(sql) {}
    base::Result<std::int64_t> run(std::string_view sql, const SqlValues& values, const RowReader& reader) override
    {
        return m_sql.run(sql, values, reader);
    }
    base::Result<void> execute(const std::string& sql) override { return m_sql.execute(sql); }
    base::Result<void> deferToCommit(std::function<base::Result<void>(SqlSession&)> work) override { return work(*this); }

private:
    SqlSession& m_sql;
};

struct FieldsOfRecord {
    std::int64_t id = 0;
    std::string className;
    std::int64_t createdAt = 0;
    std::string fieldsJson;
};

}

RecordTable::RecordTable(Database& database, const RecordDialect& dialect)
    : m_database(database)
    , m_dialect(dialect)
    , m_tables(dialect)
{
}

base::Result<void> RecordTable::insertClassRow(SqlSession& sql, ClassTables& tables, ClassAdditions& added,
    std::int64_t recordId, const std::string& className, std::int64_t createdAt, const FieldMap& fields)
{
    if (auto done = tables.ensure(sql, className, fields, added); !done)
        return done;
    std::string columns = "id, created_at";
    std::string marks = "?, ?";
    SqlValues values{recordId, createdAt};
    for (const auto& [key, value] : fields) {
        columns += ", " + sqlName(columnName(key, kindOf(value)));
        marks += ", ?";
        values.push_back(columnValue(value));
    }
    if (auto done = sql.run("INSERT INTO " + sqlName(classTableName(className)) + " (" + columns + ") VALUES (" + marks + ")",
            values);
        !done)
        return done.error();
    for (const auto& key : tables.searchKeys(className, added)) {
        auto found = fields.find(key);
        if (found == fields.end() || !std::holds_alternative<std::string>(found->second))
            continue;
        if (auto done = tables.dialect().searchTextAdded(sql, className, key, recordId, std::get<std::string>(found->second));
            !done)
            return done;
    }
    return {};
}

base::Result<void> RecordTable::fillClassTables(SqlSession& session, const RecordDialect& dialect)
{
    StepSession sql(session);
    if (auto done = ClassTables::createDeclared(sql, dialect); !done)
        return done;
    ClassTables tables(dialect);
    ClassAdditions added;
    // A page of records at a time, each read before its class rows are written.
    for (std::int64_t after = 0;;) {
        std::vector<FieldsOfRecord> page;
        auto read = sql.run("SELECT id, class, created_at, fields FROM record WHERE id > ? ORDER BY id LIMIT 1000", {after},
            [&](const SqlRow& row) { page.push_back({row.integer(0), row.text(1), row.integer(2), row.text(3)}); });
        if (!read)
            return read.error();
        if (page.empty())
            return {};
        for (const auto& record : page) {
            auto fields = fieldsFromJson(nlohmann::json::parse(record.fieldsJson, nullptr, false));
            if (!fields)
                return base::Error{base::ErrorCode::internal, "database_error",
                    "record " + std::to_string(record.id) + " has unreadable fields"};
            if (auto done = insertClassRow(sql, tables, added, record.id, record.className, record.createdAt, *fields); !done)
                return done;
        }
        after = page.back().id;
    }
}

std::string RecordTable::recordTables(const SqlTypes& types)
{
    std::string integer = types.integer, flag = types.flag, key = types.key;
    return "CREATE TABLE record (id " + std::string(types.rowId) + ", object_id " + key + " NOT NULL UNIQUE, class " + key
        + " NOT NULL, created_at " + integer + " NOT NULL, updated_at " + integer + " NOT NULL, public_read " + flag
        + " NOT NULL, public_write " + flag + " NOT NULL, acl TEXT NOT NULL, fields TEXT NOT NULL);"
          "CREATE INDEX record_by_class ON record(class, created_at);"
          "CREATE TABLE record_grant (record_id " + integer + " NOT NULL REFERENCES record(id) ON DELETE CASCADE,"
          " user_id " + key + " NOT NULL, can_read " + flag + " NOT NULL, can_write " + flag + " NOT NULL,"
          " PRIMARY KEY (record_id, user_id))" + types.keyed + ";";
}

std::string RecordTable::searchKeyTable(const SqlTypes& types)
{
    return std::string("CREATE TABLE IF NOT EXISTS class_search (class TEXT NOT NULL, key TEXT NOT NULL,"
                       " PRIMARY KEY (class, key))") + types.keyed + ";";
}

base::Result<std::optional<StoredRecord>> RecordTable::writableRecord(SqlSession& sql, const std::string& className,
    const std::string& objectId, const AccessRules::Caller& caller)
{
    auto loaded = loadRecord(sql, className, objectId, m_dialect.words().lockRow);
    if (!loaded)
        return loaded.error();
    if (!*loaded)
        return recordNotFound();
    if (auto writable = checkWritable(**loaded, caller); !writable)
        return writable.error();
    return loaded;
}

base::Result<void> RecordTable::insertRows(SqlSession& sql, ClassAdditions& added, const StoredRecord& record,
    const std::string& className, const FieldMap& fields, const AccessRights& rights)
{
    if (auto done = insertClassRow(sql, m_tables, added, record.id, className, record.createdAt, fields); !done)
        return done;
    return insertGrants(sql, record.id, rights);
}

base::Result<std::string> RecordTable::written(base::Result<std::string> answer, const ClassAdditions& added)
{
    if (!answer)
        return answer;
    m_tables.publish(added);
    wrote();
    return answer;
}

base::Result<std::string> RecordTable::create(const std::string& className, const FieldMap& fields,
    const AccessRights& rights, const std::optional<std::string>& objectId)
{
    auto made = newStoredRecord(fields, rights, objectId);
    if (!made)
        return made.error();
    StoredRecord& record = *made;
    ClassAdditions added;
    auto created = m_database.write([&](SqlSession& sql) -> base::Result<std::string> {
        // The class table's new columns come first, before the write touches any table: a
        // new table's key refers to the record rows, and making it waits for the writes
        // that hold them.
        if (auto done = m_tables.ensure(sql, className, fields, added); !done)
            return done.error();
        auto id = insertRecordRow(sql, className, record, rights);
        if (!id)
            return id.error();
        record.id = *id;
        if (auto done = insertRows(sql, added, record, className, fields, rights); !done)
            return done.error();
        return recordJson(record);
    });
    return written(std::move(created), added);
}

base::Result<std::string> RecordTable::read(const std::string& className, const std::string& objectId,
    const AccessRules::Caller& caller)
{
    auto loaded = m_database.read([&](SqlSession& sql) { return loadRecord(sql, className, objectId); });
    if (!loaded)
        return loaded.error();
    if (!*loaded || !AccessRules::mayRead(rightsOf(**loaded), caller))
        return recordNotFound();
    return recordJson(**loaded);
}

base::Result<std::string> RecordTable::update(const std::string& className, const std::string& objectId,
    const FieldChanges& changes, const std::optional<AccessRights>& rights, const AccessRules::Caller& caller)
{
    ClassAdditions added;
    auto updated = m_database.write([&](SqlSession& sql) -> base::Result<std::string> {
        // The new fields are known only from the stored ones; columns they need are added
        // before any row of the class is touched (ClassTables.h), so the record is read
        // once without its lock to learn them, then again under it.
        auto peek = loadRecord(sql, className, objectId);
        if (!peek)
            return peek.error();
        if (*peek) {
            if (auto done = m_tables.ensure(sql, className, changedFields(fieldsOf(**peek), changes), added); !done)
                return done.error();
        }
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
        if (auto done = deleteClassRow(sql, m_tables, added, record.id, className); !done)
            return done.error();
        if (auto done = sql.run("DELETE FROM record_grant WHERE record_id = ?", {record.id}); !done)
            return done.error();
        if (auto done = updateRecordRow(sql, record, newRights); !done)
            return done.error();
        if (auto done = insertRows(sql, added, record, className, fields, newRights); !done)
            return done.error();
        return recordJson(record);
    });
    return written(std::move(updated), added);
}

base::Result<void> RecordTable::remove(const std::string& className, const std::string& objectId,
    const AccessRules::Caller& caller)
{
    auto removed = m_database.write([&](SqlSession& sql) -> base::Result<void> {
        auto loaded = writableRecord(sql, className, objectId, caller);
        if (!loaded)
            return loaded.error();
        if (auto known = m_tables.shape(sql, className); !known)
            return known.error();
        for (const auto& key : m_tables.searchKeys(className, {}))
            if (auto done = m_dialect.searchTextRemoved(sql, className, key, (**loaded).id); !done)
                return done;
        // The class row and the grants go with the record row (ON DELETE CASCADE).
        return succeeded(sql.run("DELETE FROM record WHERE id = ?", {(**loaded).id}));
    });
    if (removed)
        wrote();
    return removed;
}

base::Result<std::string> RecordTable::query(const QueryDescription& query, const AccessRules::Caller& caller)
{
    return m_database.read([&](SqlSession& sql) -> base::Result<std::string> {
        auto shape = m_tables.shapeFor(sql, query);
        if (!shape)
            return shape.error();
        auto compiled = RecordQuerySql::compile(query, caller, shape->get(), m_dialect);
        if (compiled.matchesNothing)
            return std::string("{\"results\":[]}");
        std::string answer = "{\"results\":[";
        bool first = true;
        auto ran = sql.run(compiled.text, compiled.values, [&](const SqlRow& row) {
            if (!first)
                answer += ',';
            first = false;
            appendRecordJson(answer, recordFromRow(row));
        });
        if (!ran)
            return ran.error();
        return answer + "]}";
    });
}

base::Result<std::map<std::string, std::string>> RecordTable::readableByObjectId(const std::string& className,
    const std::vector<std::string>& objectIds, const AccessRules::Caller& caller)
{
    // The ids go as one JSON array, so that one prepared statement serves any number; an id
    // holding a NUL names no record (and a JSON text cannot carry it into every engine).
    nlohmann::json ids = nlohmann::json::array();
    for (const auto& id : objectIds)
        if (id.find('\0') == std::string::npos)
            ids.push_back(id);
    std::string select = std::string("SELECT r.object_id, r.created_at, r.updated_at, r.acl, r.fields, r.id FROM record r"
                                     " WHERE r.object_id IN (")
        + m_dialect.words().textsOfJsonArray + ") AND r.class = ? AND " + AccessRules::readableCondition();
    return m_database.read([&](SqlSession& sql) -> base::Result<std::map<std::string, std::string>> {
        std::map<std::string, std::string> found;
        auto ran = sql.run(select,
            {ids.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), className, textOrNull(caller)},
            [&](const SqlRow& row) {
                auto record = recordFromRow(row);
                found.emplace(record.objectId, recordJson(record));
            });
        if (!ran)
            return ran.error();
        return found;
    });
}

}
