#include "store/server/sqlite/SqliteStorage.h"

#include "store/server/accounts/RateLimiter.h"
#include "store/server/sqlite/SqliteRecordDialect.h"
#include "store/server/sqlite/SqliteSchema.h"

namespace store::server {

base::Result<std::unique_ptr<SqliteStorage>> SqliteStorage::open(const std::filesystem::path& file,
    const std::filesystem::path& filesFolder)
{
    auto database = SqliteDatabase::open(file);
    if (!database)
        return database.error();
    return std::unique_ptr<SqliteStorage>(new SqliteStorage(std::move(*database), file, filesFolder));
}

SqliteStorage::SqliteStorage(std::unique_ptr<SqliteDatabase> database, std::filesystem::path file,
    std::filesystem::path filesFolder)
    : m_database(std::move(database))
    , m_file(std::move(file))
    , m_records(*m_database)
    , m_files(*m_database, std::move(filesFolder))
    , m_accounts(*m_database)
{
}

base::Result<void> SqliteStorage::migrate()
{
    MigrationList migrations;
    addSqliteSchemaSteps(migrations);
    if (auto done = m_database->migrate(migrations); !done)
        return done;
    // The declared classes as declaredLayout() has them now.
    return m_database->write([](SqlSession& sql) { return ClassTables::createDeclared(sql, sqliteRecordDialect); });
}

base::Result<void> SqliteStorage::prepareToServe()
{
    if (auto analyzed = m_records.refreshStatistics(); !analyzed)
        return analyzed;
    return m_files.removeLeftovers();
}

std::unique_ptr<AttemptCounter> SqliteStorage::attemptCounter(const std::string&, const AttemptLimit& limit)
{
    return std::make_unique<RateLimiter>(RateLimiter::Settings{.limit = limit.limit, .window = limit.window});
}

std::string SqliteStorage::description() const
{
    return "SQLite database " + m_file.string();
}

}
