#pragma once

// SqliteImport: StoreImport for an SQLite storage (a store moved onto another machine's
// SQLite, and the migration's own tests): after the load, the planner's statistics of
// the whole database at once.

#include "store/server/sqlite/SqliteStorage.h"
#include "store/server/storage/StoreImport.h"

namespace store::server {

class SqliteImport : public StoreImport {
public:
    explicit SqliteImport(SqliteStorage& storage) : StoreImport(storage) {}

    base::Result<void> finish() override;
};

}
