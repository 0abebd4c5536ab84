#pragma once

// SqliteRecordTable: the record table (RecordTable.h) in the service's SQLite database,
// with SQLite's own ways: the planner's statistics sampled again as the data grows, and
// the schema steps of its tables. Data folders of the version that kept one row per
// field in `record_field` are moved into the class tables by the step records-2.
//
//   SqliteRecordTable records(database);
//   auto created = records.create("Event", fields, rights);

#include "store/server/database/Migration.h"
#include "store/server/records/RecordTable.h"
#include "store/server/sqlite/SqliteDatabase.h"

#include <atomic>
#include <cstdint>

namespace store::server {

class SqliteRecordTable : public RecordTable {
public:
    explicit SqliteRecordTable(SqliteDatabase& database);

    static void addMigrations(MigrationList& migrations);

    // Samples the tables again for the query planner (bounded work); the service calls it
    // at start, and writes call it as the data doubles.
    base::Result<void> refreshStatistics() override;

protected:
    void wrote() override;

private:
    SqliteDatabase& m_database;
    std::atomic<std::uint64_t> m_writes{0};
};

}
