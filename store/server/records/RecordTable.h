#pragma once

// RecordTable: records of named classes, whatever database keeps them. Every engine
// gives the same answers: the record JSON of docs/api.md, the same ordering, limits and
// skip, access rights applied inside the query so that a limit counts readable records
// only, and a write returns only once it is committed.
//
// A record is a row of `record` (class, objectId, times, access rights, the fields as the
// JSON the API sends, which answers are made of) plus a row of its class's table with one
// typed column per field (ClassTables.h), which queries filter and sort through the
// database's indexes; the grants of the access rights are rows of `record_grant`, which
// the read rule joins. Each write is one transaction: a record is stored whole or not at
// all. The tables are each engine's schema steps; what differs in the SQL is its
// RecordDialect.
//
//   RecordTable records(database, dialect);
//   auto created = records.create("Event", fields, rights);      // Result<std::string>
//   auto found = records.query(query, request.userId);            // {"results": [...]}
//
// Errors: notFound (no such record, or the caller may not read it), permissionDenied
// (readable but not writable), internal (the database failed), invalidArgument (a query
// the store cannot run, a text holding a NUL). Class names are checked by the routes, not
// here, which also lets the service keep internal classes whose names start with "_".
//
// An engine may do one step its own way (SqliteRecordTable, PostgresRecordTable): how the
// planner's statistics are kept, or a create in fewer round trips.
//
// Rules. The service may give the table rules for some classes (RecordRules.h), which run
// inside the transaction of every write of those classes; a write of several steps that
// must commit together goes through write(), whose RecordWrites runs them too:
//
//   records.setRules(&domainRules);                       // once, before serving
//   auto done = records.write([&](RecordWrites& writes) -> base::Result<std::string> { ... });

#include "store/server/database/Database.h"
#include "store/server/records/AccessRules.h"
#include "store/server/records/ClassTables.h"
#include "store/server/records/RecordDialect.h"
#include "store/server/records/RecordWrites.h"
#include "store/server/records/StoredRecord.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "store/common/AccessRights.h"
#include "store/common/FieldValue.h"
#include "store/common/QueryDescription.h"
#include "store/common/ValueCodec.h"

namespace store::server {

class RecordRules;

class RecordTable {
public:
    RecordTable(Database& database, const RecordDialect& dialect);
    virtual ~RecordTable() = default;
    RecordTable(const RecordTable&) = delete;
    RecordTable& operator=(const RecordTable&) = delete;

    // A new record with a fresh objectId (or `objectId` when given, for internal classes),
    // made by `caller` (for the rules of its class).
    virtual base::Result<std::string> create(const std::string& className, const FieldMap& fields,
        const AccessRights& rights, const std::optional<std::string>& objectId = std::nullopt,
        const AccessRules::Caller& caller = std::nullopt);
    base::Result<std::string> read(const std::string& className, const std::string& objectId,
        const AccessRules::Caller& caller);
    // Applies `changes` (absent value: remove the key) and, when given, replaces the rights.
    base::Result<std::string> update(const std::string& className, const std::string& objectId,
        const FieldChanges& changes, const std::optional<AccessRights>& rights, const AccessRules::Caller& caller);
    base::Result<void> remove(const std::string& className, const std::string& objectId,
        const AccessRules::Caller& caller);
    // {"results": [records]}, only records the caller may read.
    base::Result<std::string> query(const QueryDescription& query, const AccessRules::Caller& caller);
    // The records of `className` among `objectIds` that the caller may read, by objectId,
    // in one statement: what a query by objectId answers, for many ids at once.
    base::Result<std::map<std::string, std::string>> readableByObjectId(const std::string& className,
        const std::vector<std::string>& objectIds, const AccessRules::Caller& caller);

    // The rules of the classes they govern; none before this is called.
    void setRules(RecordRules* rules) { m_rules = rules; }

    // Calls work(RecordWrites&) -> base::Result<T> in one write transaction and returns
    // its answer once committed, or the error that undid all of it.
    template<typename Work>
    auto write(Work&& work) -> std::invoke_result_t<Work, RecordWrites&>
    {
        return writeRecords(nullptr, work);
    }

    // As write(), for a write whose first step locks what `lock` names, so that the
    // writes waiting for it may commit together (Database.h).
    template<typename Work>
    auto write(const SharedLock& lock, Work&& work) -> std::invoke_result_t<Work, RecordWrites&>
    {
        return writeRecords(&lock, work);
    }

    // Calls work(SqlSession&, const RecordDialect&) -> base::Result<T> on a connection that
    // reads what the store last committed, for reads of several steps.
    template<typename Work>
    auto reading(Work&& work) -> std::invoke_result_t<Work, SqlSession&, const RecordDialect&>
    {
        return m_database.read([&](SqlSession& sql) { return work(sql, m_dialect); });
    }

    // How the engine says what records need.
    const RecordDialect& dialect() const { return m_dialect; }

    // Brings the query planner's statistics up to date (bounded work); the service calls
    // it at start.
    virtual base::Result<void> refreshStatistics() = 0;

    // The record's row in its class table, and its searched texts (a write's step, also
    // of an engine's own schema steps). Creates what the fields need first.
    static base::Result<void> insertClassRow(SqlSession& sql, ClassTables& tables, ClassAdditions& added,
        std::int64_t recordId, const std::string& className, std::int64_t createdAt, const FieldMap& fields);

    // Fills the class tables, and the engine's search, from every record's fields (the
    // schema step that moved a store of the version that kept one row per field); the
    // declared classes' tables are made first.
    static base::Result<void> fillClassTables(SqlSession& sql, const RecordDialect& dialect);
    // The class tables made by a version that let the engine cut names at its identifier
    // limit (an identifier of exactly that many bytes: a table, column or index), made
    // again under the names TableNaming gives them, from their records' fields (a schema
    // step). A cut table may hold the rows of several classes whose names begin alike; a
    // cut column, the values of several keys.
    static base::Result<void> remakeCutClassTables(SqlSession& sql, const RecordDialect& dialect);

    // The record rows and their grants (`record`, `record_grant`), and the table of the
    // searched keys (`class_search`), in an engine's types: for its schema steps.
    static std::string recordTables(const SqlTypes& types);
    static std::string searchKeyTable(const SqlTypes& types);

protected:
    // After each write that succeeded.
    virtual void wrote() {}
    // A new record's rows (its record row, class row, grants and searched texts) in one
    // statement of the write's transaction, where the engine has a way and the class table
    // already has the columns: the record row's id. None: the write goes step by step.
    virtual base::Result<std::optional<std::int64_t>> insertInOneStatement(SqlSession& sql,
        const std::string& className, const StoredRecord& record, const FieldMap& fields, const AccessRights& rights)
    {
        (void)sql, (void)className, (void)record, (void)fields, (void)rights;
        return std::optional<std::int64_t>();
    }

    Database& database() { return m_database; }
    ClassTables& tables() { return m_tables; }
    // The rules that govern `className`, or null.
    RecordRules* rulesOf(const std::string& className) const;

private:
    friend class RecordWrites;

    // The class rows of the records (of `className` only, when given), from their fields.
    static base::Result<void> fillClassRows(SqlSession& sql, ClassTables& tables, ClassAdditions& added,
        const std::optional<std::string>& className);

    template<typename Work>
    auto writeRecords(const SharedLock* lock, Work& work) -> std::invoke_result_t<Work, RecordWrites&>
    {
        ClassAdditions added;
        auto unit = [&](SqlSession& sql) {
            RecordWrites writes(*this, sql, added);
            return work(writes);
        };
        auto answer = lock ? m_database.write(*lock, unit) : m_database.write(unit);
        if (answer) {
            m_tables.publish(added);
            wrote();
        }
        return answer;
    }

    base::Result<std::optional<StoredRecord>> writableRecord(SqlSession& sql, const std::string& className,
        const std::string& objectId, const AccessRules::Caller& caller);
    base::Result<void> rulesLoading(RecordWrites& writes, const std::string& className, const std::string& objectId,
        const AccessRules::Caller& caller);

    Database& m_database;
    const RecordDialect& m_dialect;
    ClassTables m_tables;
    RecordRules* m_rules = nullptr;
};

}
