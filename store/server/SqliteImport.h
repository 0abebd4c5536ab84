#pragma once

// SqliteImport: StoreImport for an SQLite storage (a store moved onto another machine's
// SQLite, and the migration's own tests).

#include "store/server/SqliteStorage.h"
#include "store/server/StoreImport.h"

namespace store::server {

class SqliteImport : public StoreImport {
public:
    SqliteImport(SqliteStorage& storage, std::filesystem::path filesFolder);

    base::Result<bool> isEmpty() override;
    base::Result<void> addFile(const ExportedFile& file) override;
    base::Result<void> setRecordTimes(const std::vector<RecordTimes>& records) override;

private:
    SqliteStorage& m_storage;
    std::filesystem::path m_filesFolder;
};

}
