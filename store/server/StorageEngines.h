#pragma once

// Which engine a storage location names, and opening it: the one place that knows both
// engines.
//
//   "sqlite:PATH"        SqliteStorage: one database file (WAL) and a files folder beside
//                        the data folder, for one machine.
//   "postgresql://..."   PostgresStorage: one PostgreSQL database holds everything, so that
//   "postgres://..."     several stateless instances of the service can serve one store.
//
//   auto storage = openStorage("postgresql:///zelvio?host=/run/postgresql", dataFolder);
//   if (!storage) return storage.error();
//   auto importer = importerFor(**storage);   // zelvio-store migrate

#include "store/server/database/StatementLimits.h"
#include "store/server/sqlite/WalSettings.h"
#include "store/server/storage/Storage.h"
#include "store/server/storage/StoreImport.h"

#include <filesystem>
#include <memory>
#include <string_view>

#include "base/Result.h"

namespace store::server {

// Whether `location` names an engine (the check openStorage() makes first):
// "invalid_storage" otherwise.
base::Result<void> checkStorageLocation(std::string_view location);

// The storage `location` names; the SQLite engine keeps its files in `dataFolder` /
// "files". Errors: "invalid_storage" for a location of no engine, "database_error" when
// the database cannot be opened, "database_unavailable" when its server cannot be
// reached. `limits`: how long one statement may take (StatementLimits.h; SQLite has no
// limits). `wal`: how large SQLite's write-ahead log may grow (WalSettings.h; PostgreSQL
// keeps its own).
base::Result<std::unique_ptr<Storage>> openStorage(std::string_view location, const std::filesystem::path& dataFolder,
    StatementLimits limits = StatementLimits::service, const WalSettings& wal = {});

// The importer of `storage`'s engine.
std::unique_ptr<StoreImport> importerFor(Storage& storage);

}
