#pragma once

// SqliteStorage: the Storage of one machine: the service's SQLite database (SqliteDatabase.h),
// its SqliteRecordTable, the files folder (FolderFiles) and the AccountStore over it. The
// attempt counters count in the process (RateLimiter): one machine runs one instance.
//
//   auto storage = SqliteStorage::open(dataFolder / "store.sqlite", dataFolder / "files");

#include "store/server/accounts/AccountStore.h"
#include "store/server/files/FolderFiles.h"
#include "store/server/sqlite/SqliteDatabase.h"
#include "store/server/sqlite/SqliteRecordTable.h"
#include "store/server/storage/Storage.h"

namespace store::server {

class SqliteStorage : public Storage {
public:
    static base::Result<std::unique_ptr<SqliteStorage>> open(const std::filesystem::path& file,
        const std::filesystem::path& filesFolder);

    base::Result<void> migrate() override;
    base::Result<void> prepareToServe() override;
    RecordTable& records() override { return m_records; }
    AccountStore& accounts() override { return m_accounts; }
    FileStorage& files() override { return m_files; }
    Database& database() override { return *m_database; }
    std::unique_ptr<AttemptCounter> attemptCounter(const std::string& name, const AttemptLimit& limit) override;
    std::string description() const override;

private:
    SqliteStorage(std::unique_ptr<SqliteDatabase> database, std::filesystem::path file, std::filesystem::path filesFolder);

    std::unique_ptr<SqliteDatabase> m_database;
    std::filesystem::path m_file;
    SqliteRecordTable m_records;
    FolderFiles m_files;
    AccountStore m_accounts;
};

}
