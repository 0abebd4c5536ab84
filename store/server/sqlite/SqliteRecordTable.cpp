#include "store/server/sqlite/SqliteRecordTable.h"

#include "store/server/sqlite/SqliteRecordDialect.h"

#include "base/Log.h"

namespace store::server {

namespace {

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

SqliteRecordTable::SqliteRecordTable(SqliteDatabase& database)
    : RecordTable(database, sqliteRecordDialect)
    , m_database(database)
{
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
    if (!statisticsDue(++m_writes))
        return;
    if (auto done = refreshStatistics(); !done)
        base::log("records: ANALYZE failed: " + done.error().message);
}

}
