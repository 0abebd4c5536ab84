#pragma once

// PostgresStorage: the Storage of several stateless instances: one PostgreSQL database
// (15 or later, with the pg_trgm and btree_gin extensions) holds the records, accounts, sessions, reset
// links, files and attempt counts, reached through a pool of libpq connections.
//
//   auto storage = PostgresStorage::open("postgresql://zelvio@db.example/zelvio");
//   (*storage)->migrate();     // under an advisory lock: instances starting at once wait
//
// Requests run with the time limits of PostgresTimeLimits.h; migrate() runs on a
// connection of its own without them, as a schema step on a big store, or the wait for
// another instance's steps, may rightly take long.
//
// Its schema steps are PostgresSchema.h's.

#include "store/server/postgresql/PostgresFiles.h"
#include "store/server/postgresql/PostgresPool.h"
#include "store/server/postgresql/PostgresRecordTable.h"
#include "store/server/storage/EngineStorage.h"

namespace store::server {

class PostgresStorage : public EngineStorage<PostgresPool, PostgresRecordTable, PostgresFiles> {
public:
    static base::Result<std::unique_ptr<PostgresStorage>> open(const std::string& url,
        StatementLimits limits = StatementLimits::service);

    base::Result<void> prepareToServe() override;
    std::unique_ptr<AttemptCounter> attemptCounter(const std::string& name, const AttemptLimit& limit) override;

    PostgresPool& pool() { return engineDatabase(); }

protected:
    MigrationList schemaSteps() const override;
    // On a connection of its own, under an advisory lock, so that instances starting
    // together apply each step once.
    base::Result<void> whileSteppingSchema(const std::function<base::Result<void>(Database&)>& apply) override;

private:
    PostgresStorage(std::string url, std::unique_ptr<PostgresPool> pool, std::string description)
        : EngineStorage(std::move(pool), std::move(description)), m_url(std::move(url))
    {
    }

    std::string m_url;
};

}
