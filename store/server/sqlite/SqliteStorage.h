#pragma once

// SqliteStorage: the Storage of one machine: the service's SQLite database (SqliteDatabase.h),
// its SqliteRecordTable, the files folder (FolderFiles) and the AccountStore over it. The
// attempt counters count in the process (RateLimiter): one machine runs one instance.
//
//   auto storage = SqliteStorage::open(dataFolder / "store.sqlite", dataFolder / "files");
//
// The write-ahead log stays below the limit `wal` gives (WalSettings.h).

#include "store/server/files/FolderFiles.h"
#include "store/server/sqlite/SqliteDatabase.h"
#include "store/server/sqlite/SqliteRecordTable.h"
#include "store/server/storage/EngineStorage.h"

namespace store::server {

class SqliteStorage : public EngineStorage<SqliteDatabase, SqliteRecordTable, FolderFiles> {
public:
    static base::Result<std::unique_ptr<SqliteStorage>> open(const std::filesystem::path& file,
        const std::filesystem::path& filesFolder, const WalSettings& wal = {});

    base::Result<void> prepareToServe() override;
    std::unique_ptr<AttemptCounter> attemptCounter(const std::string& name, const AttemptLimit& limit) override;

protected:
    MigrationList schemaSteps() const override;
    // The one writer applies them.
    base::Result<void> whileSteppingSchema(const std::function<base::Result<void>(Database&)>& apply) override
    {
        return apply(engineDatabase());
    }

private:
    using EngineStorage::EngineStorage;
};

}
