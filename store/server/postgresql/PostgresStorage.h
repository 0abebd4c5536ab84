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

#include "store/server/accounts/AccountStore.h"
#include "store/server/postgresql/PostgresFiles.h"
#include "store/server/postgresql/PostgresPool.h"
#include "store/server/postgresql/PostgresRecordTable.h"
#include "store/server/storage/Storage.h"

namespace store::server {

class PostgresStorage : public Storage {
public:
    static base::Result<std::unique_ptr<PostgresStorage>> open(const std::string& url,
        StatementLimits limits = StatementLimits::service);

    base::Result<void> migrate() override;
    base::Result<void> prepareToServe() override;
    RecordTable& records() override { return m_records; }
    AccountStore& accounts() override { return m_accounts; }
    FileStorage& files() override { return m_files; }
    std::unique_ptr<AttemptCounter> attemptCounter(const std::string& name, const AttemptLimit& limit) override;
    std::string description() const override;

    Database& database() override { return *m_pool; }

    PostgresPool& pool() { return *m_pool; }

private:
    PostgresStorage(std::string url, std::unique_ptr<PostgresPool> pool, std::string description);

    std::string m_url;
    std::unique_ptr<PostgresPool> m_pool;
    std::string m_description;
    PostgresRecordTable m_records;
    PostgresFiles m_files;
    AccountStore m_accounts;
};

}
