/*
 * Carries out the steps of one write transaction on records, keeping four things in agreement: the
 * record row, its class row, its grants and its searched texts. A create builds the record, makes
 * sure the class table has the columns, then inserts; a change goes through store(), which clears
 * the rows derived from the old values and inserts them again under the same id. Rules run before
 * a create, before and after an update, and after a removal, on the same session. Every failing
 * step returns its error at once, leaving the rollback to the surrounding transaction.
 */
#include "store/server/records/RecordWrites.h"

#include "store/server/database/WallClock.h"
#include "store/server/records/RecordRules.h"
#include "store/server/records/RecordTable.h"

#include <algorithm>

namespace store::server {

namespace {

std::int64_t flag(bool value)
{
    return value ? 1 : 0;
}

// Needed where the record row stays, since the cascade that clears class rows acts only when a
// record row is deleted. `added` is passed on so that searched keys this transaction introduced,
// not yet published to the shared tables, are cleared too.
base::Result<void> deleteClassRow(SqlSession& sql, ClassTables& tables, const ClassAdditions& added,
    std::int64_t recordId, const std::string& className)
{
    if (auto done = sql.run("DELETE FROM " + sqlName(tables.dialect().naming().table(className)) + " WHERE id = ?", {recordId});
        !done)
        return done.error();
    for (const auto& key : tables.searchKeys(className, added))
        if (auto done = tables.dialect().searchTextRemoved(sql, className, key, recordId); !done)
            return done;
    return {};
}

// Adds or overwrites grants but removes none. If a user is listed twice the later grant wins: read
// only followed by read and write leaves one row holding 1, 1. Public rights are not here; they
// are columns of the record row.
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
    // The outer star opens the Result, the inner one the optional row; an INSERT of one row that
    // succeeded returns exactly one id.
    return **id;
}

// Class, objectId and creation time are left as they are, and the row keeps its id, so rows that
// refer to it stay attached.
base::Result<void> updateRecordRow(SqlSession& sql, const StoredRecord& record, const AccessRights& rights)
{
    return succeeded(sql.run("UPDATE record SET updated_at = ?, public_read = ?, public_write = ?, acl = ?, fields = ?"
                             " WHERE id = ?",
        {record.updatedAt, flag(rights.publicRead), flag(rights.publicWrite), record.aclJson, record.fieldsJson,
            record.id}));
}

}

RecordWrites::RecordWrites(RecordTable& table, SqlSession& sql, ClassAdditions& added)
    : m_table(table)
    , m_sql(sql)
    , m_added(added)
{
}

const RecordDialect& RecordWrites::dialect() const
{
    return m_table.m_dialect;
}

base::Result<std::optional<StoredRecord>> RecordWrites::load(const std::string& className, const std::string& objectId,
    RowLock lock)
{
    // An unlocked load asks the database each time and neither reads nor fills m_locked.
    if (lock == RowLock::none)
        return loadStoredRecord(m_sql, className, objectId, "");
    auto key = std::pair(className, objectId);
    if (auto held = m_locked.find(key); held != m_locked.end())
        return held->second;
    auto loaded = loadStoredRecord(m_sql, className, objectId, dialect().words().lockRow);
    // This tests whether the query worked, not whether a row was found: an absent record is
    // remembered as absent, while a failed load is not kept and can be tried again.
    if (loaded)
        m_locked.emplace(std::move(key), *loaded);
    return loaded;
}

// Drops the remembered copy only; the database's row lock lasts until the transaction ends. The
// next locking load reads the row anew. Forgetting a record that was never loaded does nothing.
void RecordWrites::forgetLocked(const std::string& className, const std::string& objectId)
{
    m_locked.erase(std::pair(className, objectId));
}

base::Result<StoredRecord> RecordWrites::create(const std::string& className, FieldMap fields,
    const AccessRights& rights, const AccessRules::Caller& caller, const std::optional<std::string>& objectId)
{
    RecordRules* rules = m_table.rulesOf(className);
    // Hands the rule this same RecordWrites, so whatever it loads or stores belongs to the same
    // transaction as the record.
    RecordWrite write{*this, className, caller};
    if (rules)
        if (auto allowed = rules->creating(write, fields); !allowed)
            return allowed.error();
    return createKept(className, std::move(fields), rights, objectId);
}

base::Result<StoredRecord> RecordWrites::createKept(const std::string& className, FieldMap fields,
    const AccessRights& rights, const std::optional<std::string>& objectId)
{
    // Checks the texts for NUL before any SQL runs, so a refused record costs no statement.
    auto made = newStoredRecord(fields, rights, objectId);
    if (!made)
        return made.error();
    StoredRecord& record = *made;
    // The class table's new columns come first, before the write touches the class table:
    // a new table's key refers to the record rows, and making it waits for the writes that
    // hold them.
    ClassTables& tables = m_table.m_tables;
    if (auto done = tables.ensure(m_sql, className, fields, m_added); !done)
        return done.error();
    // An earlier locking load may have remembered this objectId as absent; without this, a later
    // one would still answer that after the insert.
    forgetLocked(className, record.objectId);
    // Three outcomes: an error ends the write, an id means that all the rows are in place, and
    // none means that nothing was inserted and the steps below must do it.
    auto whole = m_table.insertInOneStatement(m_sql, className, record, fields, rights);
    if (!whole)
        return whole.error();
    if (*whole) {
        record.id = **whole;
        return record;
    }
    // The record row goes first because the class row and the grants need the id it is given.
    auto id = insertRecordRow(m_sql, className, record, rights);
    if (!id)
        return id.error();
    record.id = *id;
    if (auto done = insertRows(className, record, fields, rights); !done)
        return done.error();
    return record;
}

base::Result<StoredRecord> RecordWrites::update(const std::string& className, StoredRecord record,
    const FieldChanges& changes, const std::optional<AccessRights>& rights, const AccessRules::Caller& caller)
{
    FieldMap fields = changedFields(fieldsOf(record), changes);
    RecordRules* rules = m_table.rulesOf(className);
    RecordWrite write{*this, className, caller};
    if (rules)
        if (auto allowed = rules->updating(write, record, fields); !allowed)
            return allowed.error();
    AccessRights newRights = rights ? *rights : rightsOf(record);
    // Passes a copy, so that `record` still holds the values from before the change when updated()
    // compares or follows them up below.
    auto stored = store(className, record, fields, newRights);
    if (!stored || !rules)
        return stored;
    // Runs once the new rows are in place. Its error replaces the successful answer, so that a
    // caller passing it on undoes the update as well.
    if (auto followed = rules->updated(write, record, fields); !followed)
        return followed.error();
    return stored;
}

base::Result<void> RecordWrites::remove(const std::string& className, const StoredRecord& record,
    const AccessRules::Caller& caller)
{
    ClassTables& tables = m_table.m_tables;
    // Only a failure matters here. The layout has to be known before searchKeys() is asked, as
    // that call gets no session to read it with.
    if (auto known = tables.shape(m_sql, className); !known)
        return known.error();
    for (const auto& key : tables.searchKeys(className, {}))
        if (auto done = dialect().searchTextRemoved(m_sql, className, key, record.id); !done)
            return done;
    // The class row and the grants go with the record row (ON DELETE CASCADE).
    forgetLocked(className, record.objectId);
    if (auto done = m_sql.run("DELETE FROM record WHERE id = ?", {record.id}); !done)
        return done.error();
    RecordRules* rules = m_table.rulesOf(className);
    if (!rules)
        return {};
    RecordWrite write{*this, className, caller};
    // The rule runs after the rows are gone and learns what was removed from `record`, the
    // caller's copy.
    return rules->removed(write, record);
}

base::Result<StoredRecord> RecordWrites::setFields(const std::string& className, StoredRecord record,
    const FieldChanges& changes)
{
    FieldMap fields = changedFields(fieldsOf(record), changes);
    if (auto done = m_table.m_tables.ensure(m_sql, className, fields, m_added); !done)
        return done.error();
    // Taken in a statement of its own: inside the call below, the record might be moved from
    // before its rights were read.
    AccessRights rights = rightsOf(record);
    return store(className, std::move(record), fields, rights);
}

// Replaces everything derived from the record's fields and rights. The caller passes the complete
// new field map, not just the changes, because the class row is built again from it alone.
base::Result<StoredRecord> RecordWrites::store(const std::string& className, StoredRecord record,
    const FieldMap& fields, const AccessRights& rights)
{
    if (auto storable = refuseNulTexts(fields); !storable)
        return storable.error();
    forgetLocked(className, record.objectId);
    ClassTables& tables = m_table.m_tables;
    // Keeps updatedAt from going backwards when the clock does: with 5000 stored and a clock at
    // 4990, it stays 5000.
    record.updatedAt = std::max(nowMilliseconds(), record.updatedAt);
    record.fieldsJson = fieldsToJson(fields).dump();
    record.aclJson = accessRightsToJson(rights).dump();
    if (auto done = deleteClassRow(m_sql, tables, m_added, record.id, className); !done)
        return done.error();
    // insertGrants() only adds or overwrites, so without this a user dropped from the rights would
    // keep the old grant.
    if (auto done = m_sql.run("DELETE FROM record_grant WHERE record_id = ?", {record.id}); !done)
        return done.error();
    if (auto done = updateRecordRow(m_sql, record, rights); !done)
        return done.error();
    if (auto done = insertRows(className, record, fields, rights); !done)
        return done.error();
    return record;
}

// Requires the record row to exist already, with its id in `record`, since both kinds of rows
// refer to it.
base::Result<void> RecordWrites::insertRows(const std::string& className, const StoredRecord& record,
    const FieldMap& fields, const AccessRights& rights)
{
    if (auto done = RecordTable::insertClassRow(m_sql, m_table.m_tables, m_added, record.id, className,
            record.createdAt, fields);
        !done)
        return done;
    return insertGrants(m_sql, record.id, rights);
}

}
