#include "store/server/sqlite/SqliteSchema.h"

#include "store/server/accounts/AccountStore.h"
#include "store/server/domain/AttendanceTally.h"
#include "store/server/domain/CalendarFeedTokens.h"
#include "store/server/domain/CancelledEvents.h"
#include "store/server/domain/NoticePreferences.h"
#include "store/server/domain/PendingNotices.h"
#include "store/server/files/FileStorage.h"
#include "store/server/records/RecordTable.h"
#include "store/server/sqlite/SqliteRecordDialect.h"


namespace store::server {

namespace {

// The version before records-2 kept one row per field.
const char* fieldRows = R"sql(
CREATE TABLE record_field (
    record_id INTEGER NOT NULL REFERENCES record(id) ON DELETE CASCADE,
    key TEXT NOT NULL,
    class TEXT NOT NULL,
    kind INTEGER NOT NULL,
    text TEXT,
    number REAL,
    PRIMARY KEY (record_id, key)
) WITHOUT ROWID;
CREATE INDEX record_field_by_text ON record_field(class, key, text);
CREATE INDEX record_field_by_number ON record_field(class, key, number);
)sql";

// The records of the one-row-per-field version moved into their class tables, and the
// old field rows dropped.
base::Result<void> moveIntoClassTables(SqlSession& sql)
{
    if (auto done = RecordTable::fillClassTables(sql, sqliteRecordDialect); !done)
        return done;
    return sql.execute("DROP TABLE record_field");
}

}

void addSqliteSchemaSteps(MigrationList& migrations)
{
    const auto& types = sqliteTypes;
    // The order the steps shipped in: existing data folders have them recorded by id.
    migrations.add({"records-1", RecordTable::recordTables(types) + fieldRows});
    migrations.add({"records-2", RecordTable::searchKeyTable(types), moveIntoClassTables});
    migrations.add({"files-1", FileStorage::fileTable(types)});
    migrations.add({"accounts-1", AccountStore::accountTable(types) + "CREATE INDEX account_by_email ON account(email_key);"});
    migrations.add({"sessions-1", AccountStore::sessionTable(types)});
    migrations.add({"password-reset-1", AccountStore::resetLinkTable(types)});
    // Session and file times in milliseconds, as every other time of the store.
    migrations.add({"sessions-2", "UPDATE account_session SET created_at = created_at * 1000, expires_at = expires_at * 1000;"});
    migrations.add({"files-2", "UPDATE stored_file SET created_at = created_at * 1000;"});
    migrations.add({"attendance-1", domain::AttendanceTally::table(types)});
    migrations.add({"calendar-feeds-1",
        domain::CalendarFeedTokens::table(types) + domain::CancelledEvents::table(types)});
    migrations.add({"notices-1", domain::PendingNotices::tables(types) + domain::NoticePreferences::table(types)});
}

}
