/*
 * Keeps each record as a row of `record`, with its fields as JSON text, and a second row in a
 * table of its class with one column per field. Writes run inside `write`, which hands them a
 * RecordWrites; reads go through the database's read session. Update and delete let the rules take
 * their locks first, then load the record under its own lock, check the caller's rights and only
 * then change it. A query asks `m_tables` for the shape of the class's tables before its SQL is
 * compiled. The static functions are schema steps that create these tables and rebuild class rows
 * from `record`, which is the source for them.
 */
#include "store/server/records/RecordTable.h"

#include "store/server/database/DatabaseErrors.h"
#include "store/server/records/RecordQuerySql.h"
#include "store/server/records/RecordRules.h"

#include <algorithm>
#include <vector>

namespace store::server {

namespace {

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
    // The work gets this wrapper, not `m_sql`, so anything it defers in turn also runs at once.
    // Its error comes back from this call instead of at the commit.
    base::Result<void> deferToCommit(std::function<base::Result<void>(SqlSession&)> work) override { return work(*this); }

private:
    SqlSession& m_sql;
};

// One row of `record`, copied out of the reader so that it outlives the select. The members stand
// in the order of the selected columns, because fillClassRows fills them by position.
struct FieldsOfRecord {
    std::int64_t id = 0;
    std::string className;
    std::int64_t createdAt = 0;
    std::string fieldsJson;
};

// The text in the first column of each row of `select`.
base::Result<std::vector<std::string>> namesOf(SqlSession& sql, const char* select, const SqlValues& values)
{
    std::vector<std::string> names;
    auto ran = sql.run(select, values, [&](const SqlRow& row) { names.push_back(row.text(0)); });
    if (!ran)
        return ran.error();
    return names;
}

}

RecordTable::RecordTable(Database& database, const RecordDialect& dialect)
    : m_database(database)
    , m_dialect(dialect)
    , m_tables(dialect)
{
}

// Writes the class-table row of a record under the id it has in `record`, which ties the two rows
// together. The tables are ensured first, since the INSERT names a column for every field and
// fails if one is missing.
base::Result<void> RecordTable::insertClassRow(SqlSession& sql, ClassTables& tables, ClassAdditions& added,
    std::int64_t recordId, const std::string& className, std::int64_t createdAt, const FieldMap& fields)
{
    if (auto done = tables.ensure(sql, className, fields, added); !done)
        return done;
    auto naming = tables.dialect().naming();
    // The three lists grow in step, so the nth mark always stands for the nth column and value. A
    // record with two fields gives four columns, "?, ?, ?, ?" and four values; one with no fields
    // still gets its id and created_at.
    std::string columns = "id, created_at";
    std::string marks = "?, ?";
    SqlValues values{recordId, createdAt};
    for (const auto& [key, value] : fields) {
        // The column depends on the kind of the value as well as on the key, so it is worked out
        // for each record's value. Names have to be part of the SQL text and go through sqlName,
        // while values are bound.
        columns += ", " + sqlName(naming.column(key, kindOf(value)));
        marks += ", ?";
        values.push_back(columnValue(value));
    }
    if (auto done = sql.run("INSERT INTO " + sqlName(naming.table(className)) + " (" + columns + ") VALUES (" + marks + ")",
            values);
        !done)
        return done.error();
    for (const auto& key : tables.searchKeys(className, added)) {
        // A search key adds text only when this record holds a string under it; an absent key or a
        // value of another kind is passed over without an error.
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
    // No class name means the records of every class.
    return fillClassRows(sql, tables, added, std::nullopt);
}

base::Result<void> RecordTable::fillClassRows(SqlSession& sql, ClassTables& tables, ClassAdditions& added,
    const std::optional<std::string>& className)
{
    // Pages continue from the last id instead of counting an offset, so the order by id is
    // required: the last row must carry the highest id of its page. With ids 1 to 2500 the selects
    // start after 0, 1000, 2000 and 2500, and the last one finds nothing. The class condition and
    // its value below are added under the same test and must stay paired.
    std::string select = std::string("SELECT id, class, created_at, fields FROM record WHERE id > ?")
        + (className ? " AND class = ?" : "") + " ORDER BY id LIMIT 1000";
    // A page of records at a time, each read before its class rows are written.
    for (std::int64_t after = 0;;) {
        std::vector<FieldsOfRecord> page;
        SqlValues values{after};
        if (className)
            values.push_back(*className);
        auto read = sql.run(select, values,
            [&](const SqlRow& row) { page.push_back({row.integer(0), row.text(1), row.integer(2), row.text(3)}); });
        if (!read)
            return read.error();
        // The only way to finish with success; a page of fewer than 1000 rows is still followed by
        // one more select.
        if (page.empty())
            return {};
        for (const auto& record : page) {
            // With exceptions turned off, malformed JSON comes back as a discarded value instead
            // of a throw. Fields that cannot be decoded stop the whole fill with an error naming
            // the record, so no record is skipped silently.
            auto fields = fieldsFromJson(nlohmann::json::parse(record.fieldsJson, nullptr, false));
            if (!fields)
                return databaseError("record " + std::to_string(record.id) + " has unreadable fields");
            if (auto done = insertClassRow(sql, tables, added, record.id, record.className, record.createdAt, *fields); !done)
                return done;
        }
        after = page.back().id;
    }
}

// Finds the class tables in which the name of the table, a column or an index was cut at the
// dialect's limit, and rebuilds them from `record`. With a limit of 0 it changes nothing, though a
// failure to list the tables is still reported.
base::Result<void> RecordTable::remakeCutClassTables(SqlSession& session, const RecordDialect& dialect)
{
    auto limit = dialect.naming().limit;
    const auto& words = dialect.words();
    StepSession sql(session);
    auto tableNames = namesOf(sql, words.classTables, {});
    if (!limit || !tableNames)
        return tableNames ? base::Result<void>{} : tableNames.error();
    // A name TableNaming shortened has that many bytes too, but holds its "~".
    auto isCut = [limit](const std::string& name) { return name.size() == limit && name.find('~') == std::string::npos; };
    std::optional<std::vector<std::string>> classes; // of every record, read once a table is cut
    ClassTables tables(dialect);
    ClassAdditions added;
    for (const auto& table : *tableNames) {
        auto columns = namesOf(sql, words.tableColumns, {table});
        // A failed column read is carried over into `indexes`, so the one check below covers both
        // reads and makes `columns` usable after it.
        auto indexes = columns ? namesOf(sql, words.tableIndexes, {table}) : columns;
        if (!indexes)
            return indexes.error();
        if (!isCut(table) && std::none_of(columns->begin(), columns->end(), isCut)
            && std::none_of(indexes->begin(), indexes->end(), isCut))
            continue;
        // A declared class's table keeps its declared columns and indexes (none cut), and
        // its rows are written again; any other table is made again whole.
        const auto& declared = declaredShapes();
        auto owner = std::find_if(declared.begin(), declared.end(),
            [&](const auto& shape) { return TableNaming{}.table(shape.first) == table; });
        std::vector<std::string> owners;
        if (owner != declared.end()) {
            for (const auto& column : *columns)
                if (isCut(column))
                    if (auto done = sql.execute("ALTER TABLE " + sqlName(table) + " DROP COLUMN " + sqlName(column)); !done)
                        return done;
            // The list of indexes was read before the columns were dropped, and a database may
            // drop an index along with its column, hence IF EXISTS.
            for (const auto& index : *indexes)
                if (isCut(index))
                    if (auto done = sql.execute("DROP INDEX IF EXISTS " + sqlName(index)); !done)
                        return done;
            // The refill inserts every record of the class again under the same id, so the old
            // rows must go first.
            if (auto done = sql.execute("DELETE FROM " + sqlName(table)); !done)
                return done;
            owners.push_back(owner->first);
        } else {
            // The table comes back through `ensure` when the first row of an owning class is
            // written; if no record belongs to it, it stays dropped.
            if (auto done = sql.execute("DROP TABLE " + sqlName(table)); !done)
                return done;
            if (!classes) {
                auto read = namesOf(sql, "SELECT DISTINCT class FROM record", {});
                if (!read)
                    return read.error();
                classes = std::move(*read);
            }
            // Cutting can give several classes the same table name, so all matches are collected.
            // With a limit of 8, tables "abcdefghij" and "abcdefghkl" are both cut to "abcdefgh",
            // and both classes are filled again. A name below the limit passes through substr
            // whole, so a table remade only for its columns or indexes finds its class too.
            for (const auto& className : *classes)
                if (TableNaming{}.table(className).substr(0, limit) == table)
                    owners.push_back(className);
        }
        for (const auto& className : owners)
            if (auto done = fillClassRows(sql, tables, added, className); !done)
                return done;
    }
    return {};
}

// The SQL for the record tables in one dialect's types. An object_id is unique across all classes,
// not just within one. Grants hold one row per record and user and disappear with their record
// through the cascade. `types.keyed` follows the closing parenthesis as a table option, so it must
// be valid there.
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

// Loads the record with the dialect's row lock and checks the caller's rights on that locked copy,
// so the rights checked are those in force when the write happens. A missing record becomes an
// error, so on success the optional inside holds a record and callers may dereference it twice.
base::Result<std::optional<StoredRecord>> RecordTable::writableRecord(SqlSession& sql, const std::string& className,
    const std::string& objectId, const AccessRules::Caller& caller)
{
    auto loaded = loadStoredRecord(sql, className, objectId, m_dialect.words().lockRow);
    if (!loaded)
        return loaded.error();
    if (!*loaded)
        return recordNotFound();
    if (auto writable = checkWritable(**loaded, caller); !writable)
        return writable.error();
    return loaded;
}

// Calls no loading step, unlike update and remove, because there is no stored row yet for the
// rules to lock.
base::Result<std::string> RecordTable::create(const std::string& className, const FieldMap& fields,
    const AccessRights& rights, const std::optional<std::string>& objectId, const AccessRules::Caller& caller)
{
    return write([&](RecordWrites& writes) -> base::Result<std::string> {
        auto created = writes.create(className, fields, rights, caller, objectId);
        if (!created)
            return created.error();
        return recordJson(*created);
    });
}

base::Result<std::string> RecordTable::read(const std::string& className, const std::string& objectId,
    const AccessRules::Caller& caller)
{
    auto loaded = m_database.read([&](SqlSession& sql) { return loadStoredRecord(sql, className, objectId); });
    if (!loaded)
        return loaded.error();
    // A record the caller may not read gets the same answer as one that does not exist, so the
    // answer does not reveal that it is there.
    if (!*loaded || !AccessRules::mayRead(rightsOf(**loaded), caller))
        return recordNotFound();
    return recordJson(**loaded);
}

base::Result<std::string> RecordTable::update(const std::string& className, const std::string& objectId,
    const FieldChanges& changes, const std::optional<AccessRights>& rights, const AccessRules::Caller& caller)
{
    return write([&](RecordWrites& writes) -> base::Result<std::string> {
        SqlSession& sql = writes.sql();
        if (auto locked = rulesLoading(writes, className, objectId, caller); !locked)
            return locked.error();
        // The new fields are known only from the stored ones; columns they need are added
        // before any row of the class is touched (ClassTables.h), so the record is read
        // once without its lock to learn them, then again under it.
        auto peek = loadStoredRecord(sql, className, objectId);
        if (!peek)
            return peek.error();
        // A missing record needs no columns; the locked load below then reports it as not found.
        if (*peek) {
            if (auto done = m_tables.ensure(sql, className, changedFields(fieldsOf(**peek), changes), writes.m_added); !done)
                return done.error();
        }
        // The changes are applied to this locked copy, never to the peeked one, which another
        // write may have changed in between.
        auto loaded = writableRecord(sql, className, objectId, caller);
        if (!loaded)
            return loaded.error();
        auto updated = writes.update(className, **loaded, changes, rights, caller);
        if (!updated)
            return updated.error();
        return recordJson(*updated);
    });
}

base::Result<void> RecordTable::remove(const std::string& className, const std::string& objectId,
    const AccessRules::Caller& caller)
{
    return write([&](RecordWrites& writes) -> base::Result<void> {
        if (auto locked = rulesLoading(writes, className, objectId, caller); !locked)
            return locked;
        // One load is enough here, since a delete adds no columns that must be prepared before the
        // lock.
        auto loaded = writableRecord(writes.sql(), className, objectId, caller);
        if (!loaded)
            return loaded.error();
        return writes.remove(className, **loaded, caller);
    });
}

// Null when no rules are set or they do not govern the class, so callers must test the result
// before using it.
RecordRules* RecordTable::rulesOf(const std::string& className) const
{
    return m_rules && m_rules->governs(className) ? m_rules : nullptr;
}

// Gives the rules their turn before the record is loaded, so `loading` can be called with an
// objectId that names no record. A class without rules succeeds at once.
base::Result<void> RecordTable::rulesLoading(RecordWrites& writes, const std::string& className,
    const std::string& objectId, const AccessRules::Caller& caller)
{
    RecordRules* rules = rulesOf(className);
    if (!rules)
        return {};
    RecordWrite write{writes, className, caller};
    return rules->loading(write, objectId);
}

base::Result<std::string> RecordTable::query(const QueryDescription& query, const AccessRules::Caller& caller)
{
    return m_database.read([&](SqlSession& sql) -> base::Result<std::string> {
        auto shape = m_tables.shapeFor(sql, query);
        if (!shape)
            return shape.error();
        auto compiled = RecordQuerySql::compile(query, caller, shape->get(), m_dialect);
        // A query known to match nothing is answered without running any SQL.
        if (compiled.matchesNothing)
            return std::string("{\"results\":[]}");
        // The answer is built as rows arrive, with a comma before each record but the first: no
        // rows give "[]", two give "[A,B]". If the run fails midway, the partial text is dropped
        // and the error returned.
        std::string answer = "{\"results\":[";
        bool first = true;
        auto append = [&](const SqlRow& row) {
            if (!first)
                answer += ',';
            first = false;
            appendRecordJson(answer, storedRecordFromRow(row));
        };
        auto ran = compiled.plannedForValues ? sql.runPlannedForValues(compiled.text, compiled.values, append)
                                             : sql.run(compiled.text, compiled.values, append);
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
    // The columns must stay in the order storedRecordFromRow reads them. The class is matched as
    // well as the id, so an id of another class finds nothing.
    std::string select = std::string("SELECT r.object_id, r.created_at, r.updated_at, r.acl, r.fields, r.id FROM record r"
                                     " WHERE r.object_id IN (")
        + m_dialect.words().textsOfJsonArray + ") AND r.class = ? AND " + AccessRules::readableCondition();
    return m_database.read([&](SqlSession& sql) -> base::Result<std::map<std::string, std::string>> {
        std::map<std::string, std::string> found;
        // The values follow the order of their places in the text: ids, class, then the caller for
        // the readable condition. Invalid UTF-8 in an id is replaced in the JSON text, where the
        // default handling would throw.
        auto ran = sql.run(select,
            {ids.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), className, textOrNull(caller)},
            [&](const SqlRow& row) {
                auto record = storedRecordFromRow(row);
                // Ids that name no record, or one the caller may not read, are simply absent from
                // the map, and an id asked for twice appears once.
                found.emplace(record.objectId, recordJson(record));
            });
        if (!ran)
            return ran.error();
        return found;
    });
}

}
