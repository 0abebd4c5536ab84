#pragma once

// SqliteRecordTable: the RecordStorage of the SQLite storage: records of named classes in the
// service's SQLite database.
//
// A record is a row of `record` (class, objectId, times, access rights, the fields as
// the JSON the API sends, which answers are made of) plus a row of its class's table with
// one typed column per field (SqliteClassTables.h), which queries filter and sort through the
// database's indexes; the grants of the access rights are rows of `record_grant`, which
// the read rule joins. Each write is one transaction: a record is stored whole or not at
// all. Data folders of the version that kept one row per field in `record_field` are
// moved into the class tables by the schema step records-2.
//
//   SqliteRecordTable records(database);
//   auto created = records.create("Event", fields, rights);      // Result<std::string>
//   auto found = records.query(query, request.userId);            // {"results": [...]}
//
// Answers are the JSON texts the API returns (docs/api.md). Errors: notFound (no such
// record, or the caller may not read it), permissionDenied (readable but not writable),
// internal (the database failed), invalidArgument (a query the table cannot run). Class names are not checked here: routes check them with the name
// rule, which also lets the service keep internal classes whose names start with "_".

#include "store/server/database/Migration.h"
#include "store/server/records/AccessRules.h"
#include "store/server/records/RecordStorage.h"
#include "store/server/sqlite/SqliteDatabase.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "store/common/AccessRights.h"
#include "store/common/FieldValue.h"
#include "store/common/QueryDescription.h"
#include "store/common/ValueCodec.h"

namespace store::server {

class SqliteRecordTable : public RecordStorage {
public:
    explicit SqliteRecordTable(SqliteDatabase& database);
    ~SqliteRecordTable();
    SqliteRecordTable(const SqliteRecordTable&) = delete;
    SqliteRecordTable& operator=(const SqliteRecordTable&) = delete;

    static void addMigrations(MigrationList& migrations);

    // A new record with a fresh objectId (or `objectId` when given, for internal classes).
    base::Result<std::string> create(const std::string& className, const FieldMap& fields,
        const AccessRights& rights, const std::optional<std::string>& objectId = std::nullopt) override;
    base::Result<std::string> read(const std::string& className, const std::string& objectId,
        const AccessRules::Caller& caller) override;
    // Applies `changes` (absent value: remove the key) and, when given, replaces the rights.
    base::Result<std::string> update(const std::string& className, const std::string& objectId,
        const FieldChanges& changes, const std::optional<AccessRights>& rights, const AccessRules::Caller& caller) override;
    base::Result<void> remove(const std::string& className, const std::string& objectId,
        const AccessRules::Caller& caller) override;
    // {"results": [records]}, only records the caller may read.
    base::Result<std::string> query(const QueryDescription& query, const AccessRules::Caller& caller) override;
    base::Result<std::map<std::string, std::string>> readableByObjectId(const std::string& className,
        const std::vector<std::string>& objectIds, const AccessRules::Caller& caller) override;

    // Samples the tables again for the query planner (bounded work); the service calls it
    // at start, and writes call it as the data doubles.
    base::Result<void> refreshStatistics() override;

private:
    struct State;
    void wrote();

    SqliteDatabase& m_database;
    std::unique_ptr<State> m_state;
};

}
