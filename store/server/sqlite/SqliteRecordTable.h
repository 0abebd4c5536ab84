#pragma once

// SqliteRecordTable: the record table (RecordTable.h) in the service's SQLite database,
// with SQLite's own way of keeping the planner's statistics: sampled again as the data
// grows. Its tables are the engine's schema steps (SqliteSchema.h).
//
//   SqliteRecordTable records(database);
//   auto created = records.create("Event", fields, rights);

#include "store/server/records/RecordTable.h"
#include "store/server/sqlite/SqliteDatabase.h"

#include <atomic>
#include <cstdint>

namespace store::server {

class SqliteRecordTable : public RecordTable {
public:
    explicit SqliteRecordTable(SqliteDatabase& database);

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
