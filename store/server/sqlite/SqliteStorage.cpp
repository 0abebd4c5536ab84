/*
 * Opening the database is the only step of open() that reports failure, and it runs before a
 * storage object is built. EngineStorage then calls back into this class for the schema steps.
 */
#include "store/server/sqlite/SqliteStorage.h"

#include "store/server/accounts/RateLimiter.h"
#include "store/server/sqlite/SqliteSchema.h"

namespace store::server {

base::Result<std::unique_ptr<SqliteStorage>> SqliteStorage::open(const std::filesystem::path& file,
    const std::filesystem::path& filesFolder, const WalSettings& wal)
{
    auto database = SqliteDatabase::open(file, wal);
    if (!database)
        return database.error();
    // The inherited constructor is not public, so std::make_unique could not call it.
    return std::unique_ptr<SqliteStorage>(new SqliteStorage(std::move(*database), "SQLite database " + file.string(), filesFolder));
}

MigrationList SqliteStorage::schemaSteps() const
{
    MigrationList migrations;
    addSqliteSchemaSteps(migrations);
    return migrations;
}

base::Result<void> SqliteStorage::prepareToServe()
{
    if (auto analyzed = engineRecords().refreshStatistics(); !analyzed)
        return analyzed;
    return engineFiles().removeLeftovers();
}

// The name goes unused: each call returns a new RateLimiter built from the limit alone.
std::unique_ptr<AttemptCounter> SqliteStorage::attemptCounter(const std::string&, const AttemptLimit& limit)
{
    return std::make_unique<RateLimiter>(RateLimiter::Settings{.limit = limit.limit, .window = limit.window});
}

}
