/*
 * Gathers one person's records by looking up text columns of the class tables and joining each hit
 * to its row in `record`. findPersonRecords() loads the account by id and runs recordsWhere() once
 * per kind of record; photoIds() then works on that result without the database. The reads share
 * the caller's session, and the first one that fails ends the search with its error.
 */
#include "store/server/domain/PersonRecords.h"

#include "store/server/domain/DomainNames.h"
#include "store/server/records/ClassLayout.h"
#include "store/server/records/ClassTables.h"

#include <set>

namespace store::server::domain {

namespace {

constexpr const char* accountClass = "_User";

// Looks only at values that are themselves file references. `seen` is carried from call to call,
// so an id named by several records is added once, where it first appears.
void addFileIds(const StoredRecord& record, std::set<std::string>& seen, std::vector<std::string>& ids)
{
    for (const auto& [key, value] : fieldsOf(record))
        if (const auto* file = std::get_if<FileReference>(&value); file && seen.insert(file->id).second)
            ids.push_back(file->id);
}

}

base::Result<std::vector<StoredRecord>> recordsWhere(SqlSession& sql, const RecordDialect& dialect,
    const std::string& className, const std::string& key, const std::string& value)
{
    auto shape = ClassTables::readShape(sql, dialect, className);
    if (!shape)
        return shape.error();
    std::vector<StoredRecord> records;
    // A class or column that does not exist yet cannot be queried, and holds no match anyway.
    if (!*shape || !(*shape)->hasColumn(key, ValueKind::text))
        return records;
    SqlText query;
    // Rows are read by position, so this order must stay the one storedRecordFromRow() expects.
    query.append("SELECT r.object_id, r.created_at, r.updated_at, r.acl, r.fields, r.id FROM "
        + sqlName(dialect.naming().table(className)) + " c JOIN record r ON r.id = c.id WHERE ");
    dialect.appendTextEquals(query, "c." + sqlName(dialect.naming().column(key, ValueKind::text)), value);
    // The id settles equal creation times, which keeps the order the same from one call to the
    // next.
    query.append(" ORDER BY c.created_at, r.id");
    auto ran = sql.run(query.text, query.values, [&](const SqlRow& row) { records.push_back(storedRecordFromRow(row)); });
    if (!ran)
        return ran.error();
    return records;
}

base::Result<PersonRecords> findPersonRecords(SqlSession& sql, const RecordDialect& dialect, const std::string& userId)
{
    PersonRecords found;
    auto account = loadStoredRecord(sql, accountClass, userId);
    if (!account)
        return account.error();
    // A missing account is no error: the field stays empty and the other records are still looked
    // up.
    found.account = std::move(*account);
    // `into` refers to a list inside `found`, so assigning to it fills the result directly, even
    // through a const Part.
    struct Part {
        const char* className;
        const char* key;
        std::vector<StoredRecord>& into;
    };
    for (const Part& part : {Part{eventClass, key::userId, found.events}, Part{joinClass, key::userId, found.joins},
             Part{shareClass, key::userId, found.sharesReceived}, Part{shareClass, key::sharerId, found.sharesMade}}) {
        auto records = recordsWhere(sql, dialect, part.className, part.key, userId);
        if (!records)
            return records.error();
        part.into = std::move(*records);
    }
    return found;
}

std::vector<std::string> photoIds(const PersonRecords& records)
{
    std::set<std::string> seen;
    std::vector<std::string> ids;
    if (records.account)
        addFileIds(*records.account, seen, ids);
    for (const auto& event : records.events)
        addFileIds(event, seen, ids);
    return ids;
}

}
