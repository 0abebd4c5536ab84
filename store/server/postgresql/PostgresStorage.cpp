#include "store/server/postgresql/PostgresStorage.h"

#include "store/server/accounts/DatabaseAttemptCounter.h"
#include "store/server/postgresql/PostgresSchema.h"

#include "base/Log.h"

#include <libpq-fe.h>

namespace store::server {

namespace {

// Connections per instance: enough for the request lanes (RouteTable.h) at once.
constexpr std::size_t poolSize = 24;
// The advisory lock migrations hold, so that instances starting together apply each step once.
constexpr std::int64_t migrationLock = 0x7a656c76696f;

// "database zelvio on db.example" from the URL, without its password.
std::string describe(const std::string& url)
{
    PQconninfoOption* options = PQconninfoParse(url.c_str(), nullptr);
    if (!options)
        return "PostgreSQL database";
    std::string database, host;
    for (auto* option = options; option->keyword; ++option) {
        if (!option->val)
            continue;
        if (std::string_view(option->keyword) == "dbname")
            database = option->val;
        else if (std::string_view(option->keyword) == "host")
            host = option->val;
    }
    PQconninfoFree(options);
    return "PostgreSQL database " + database + (host.empty() ? "" : " on " + host);
}

}

base::Result<std::unique_ptr<PostgresStorage>> PostgresStorage::open(const std::string& url, StatementLimits limits)
{
    auto pool = PostgresPool::open(url, poolSize, limits);
    if (!pool) {
        auto error = pool.error();
        error.message = describe(url) + ": " + error.message;
        return error;
    }
    return std::unique_ptr<PostgresStorage>(new PostgresStorage(url, std::move(*pool), describe(url)));
}

MigrationList PostgresStorage::schemaSteps() const
{
    return postgresSchemaSteps();
}

base::Result<void> PostgresStorage::whileSteppingSchema(const std::function<base::Result<void>(Database&)>& apply)
{
    // One connection of its own, without the service's time limits: the same one for every
    // step, as it holds the lock across their transactions.
    auto connection = PostgresPool::open(m_url, 1, StatementLimits::none);
    if (!connection)
        return connection.error();
    auto& steps = **connection;
    auto lock = [&](const char* call) {
        return steps.use([&](PostgresConnection& pg) { return pg.query(call, {migrationLock}); });
    };
    // A session lock, released at the end (or with the connection).
    if (auto locked = lock("SELECT pg_advisory_lock($1)"); !locked)
        return locked.error();
    auto done = apply(steps);
    (void)lock("SELECT pg_advisory_unlock($1)");
    return done;
}

base::Result<void> PostgresStorage::prepareToServe()
{
    auto syncing = pool().use([](PostgresConnection& pg) { return pg.query("SELECT current_setting('fsync')"); });
    if (syncing && syncing->text(0, 0) != "on")
        base::log("zelvio-store: the PostgreSQL server runs with fsync off: acknowledged writes may not survive a crash");
    return engineRecords().refreshStatistics();
}

std::unique_ptr<AttemptCounter> PostgresStorage::attemptCounter(const std::string& name, const AttemptLimit& limit)
{
    return std::make_unique<DatabaseAttemptCounter>(pool(), name, limit);
}

}
