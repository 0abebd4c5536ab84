#pragma once

// migrateStore: the `zelvio-store migrate` command. Opens the SQLite store `from`
// ("sqlite:PATH", with its files in `fromData`/files, by default the database's own
// folder), brings its schema up to this version as `serve` would, opens the storage `to`
// ("postgresql://...", or "sqlite:PATH"), makes its schema, and copies everything into it
// (StoreCopy.h). Progress and the counts go to `log`.
//
//   zelvio-store migrate --from sqlite:/var/lib/zelvio-store/store.sqlite --to postgresql://zelvio@db/zelvio
//
// The source's data folder, and an SQLite target's, are locked first (DataFolderLock.h):
// a store that a service still serves is refused, and nothing is copied then.
//
// Errors, each with a sentence for the person running it: "invalid_storage" (a location
// of no engine, a source that is not SQLite, the same database twice), "not_found" (no
// store at the source path), "store_in_use" (a service or another command holds a data
// folder), "target_not_empty", and the storages' own.

#include "store/server/storage/StoreContents.h"

#include <filesystem>
#include <ostream>
#include <string>

#include "base/Result.h"

namespace store::server {

struct MigrateOptions {
    std::string from;
    std::string to;
    std::filesystem::path fromData; // empty: the source database's folder
    std::filesystem::path toData;   // an SQLite target's files; empty: its database's folder
    int workers = 8;
};

base::Result<ExportedCounts> migrateStore(const MigrateOptions& options, std::ostream& log);

}
