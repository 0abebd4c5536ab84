#include "store/server/postgresql/PostgresSchema.h"

#include "store/server/accounts/AccountStore.h"
#include "store/server/accounts/DatabaseAttemptCounter.h"
#include "store/server/domain/AttendanceTally.h"
#include "store/server/domain/CalendarFeedTokens.h"
#include "store/server/domain/CancelledEvents.h"
#include "store/server/domain/NoticePreferences.h"
#include "store/server/domain/PendingNotices.h"
#include "store/server/files/FileStorage.h"
#include "store/server/postgresql/PostgresRecordDialect.h"
#include "store/server/records/ClassTables.h"
#include "store/server/records/RecordTable.h"

namespace store::server {

namespace {

base::Result<void> createRecordTables(SqlSession& sql)
{
    const auto& types = postgresTypes;
    if (auto done = sql.execute(RecordTable::recordTables(types) + RecordTable::searchKeyTable(types)); !done)
        return done;
    return ClassTables::createDeclared(sql, postgresRecordDialect);
}

// record and record_grant hold the rows of every class. By default autovacuum waits for a
// fifth of a table's rows to be dead, so the JoinEvents and ShareEvents that come and go
// would wait for a fifth of every event, person and link of the store: here a hundredth
// (and a thousand rows) is enough.
constexpr const char* recordTablesUpkeep =
    "ALTER TABLE record SET (autovacuum_vacuum_scale_factor = 0.01, autovacuum_vacuum_threshold = 1000);"
    "ALTER TABLE record_grant SET (autovacuum_vacuum_scale_factor = 0.01, autovacuum_vacuum_threshold = 1000);";

}

MigrationList postgresSchemaSteps()
{
    const auto& types = postgresTypes;
    MigrationList steps;
    steps.add({"extensions-1", "CREATE EXTENSION IF NOT EXISTS pg_trgm;"});
    steps.add({"records-1", "", createRecordTables});
    steps.add({"files-1", FileStorage::fileTable(types, ", bytes BYTEA NOT NULL")});
    // A unique index of the addresses: instances write side by side.
    steps.add({"accounts-1", AccountStore::accountTable(types) + "CREATE UNIQUE INDEX account_by_email ON account(email_key);"
            + AccountStore::sessionTable(types) + AccountStore::resetLinkTable(types)});
    steps.add({"attempts-1", DatabaseAttemptCounter::attemptTable(types)});
    steps.add({"search-2", "CREATE EXTENSION IF NOT EXISTS btree_gin;", PostgresRecordDialect::narrowSearchIndexes});
    steps.add({"long-texts-1", "", PostgresRecordDialect::indexLongTexts});
    steps.add({"attendance-1", domain::AttendanceTally::table(types)});
    steps.add({"calendar-feeds-1", domain::CalendarFeedTokens::table(types) + domain::CancelledEvents::table(types)});
    steps.add({"long-names-1", "",
        [](SqlSession& sql) { return RecordTable::remakeCutClassTables(sql, postgresRecordDialect); }});
    steps.add({"notices-1", domain::PendingNotices::tables(types) + domain::NoticePreferences::table(types)});
    steps.add({"upkeep-1", recordTablesUpkeep});
    return steps;
}

}
