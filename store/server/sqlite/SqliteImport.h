#pragma once

// SqliteImport: StoreImport for an SQLite storage (a store moved onto another machine's
// SQLite, and the migration's own tests), through a handle of its own on the storage's
// file.

#include "store/server/sqlite/SqliteDatabase.h"
#include "store/server/storage/StoreImport.h"

namespace store::server {

class SqliteImport : public StoreImport {
public:
    SqliteImport(std::unique_ptr<SqliteDatabase> database, std::filesystem::path filesFolder);

    base::Result<bool> isEmpty() override;
    base::Result<void> addFile(const ExportedFile& file) override;
    base::Result<void> setRecordTimes(const std::vector<RecordTimes>& records) override;
    base::Result<void> finish() override;

private:
    std::unique_ptr<SqliteDatabase> m_database;
    std::filesystem::path m_filesFolder;
};

}
