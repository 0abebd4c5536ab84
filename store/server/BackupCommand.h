#pragma once

// The `zelvio-store backup` and `zelvio-store restore` commands, for a store on SQLite.
//
//   zelvio-store backup /var/backups/zelvio/2026-11-02 --data /var/lib/zelvio-store
//   zelvio-store restore /var/backups/zelvio/2026-11-02 --data /var/lib/zelvio-store
//
// backup copies a store, served or not, into a new folder (SqliteBackup.h): the writes go
// on meanwhile, and the copy holds every write acknowledged before it began. The folder
// must not exist yet, or be empty; a backup that fails removes what it wrote.
//
// restore puts such a copy into an empty data folder (one that does not exist yet, or
// holds nothing but a lock file no service holds), and takes the folder's lock while it
// does (DataFolderLock.h). A folder that holds anything, or a backup that is damaged or
// lacks a file, is refused before anything is written; a restore that fails midway
// removes what it wrote. Either way the data folder is left as it was.
//
// A store on PostgreSQL keeps everything, files included, in its database, which
// PostgreSQL's own pg_dump and pg_restore back up and put back (docs/deploy.md): both
// commands refuse such a store with a sentence that says so.
//
// Errors, each with a sentence for the person running it: "invalid_storage" (a location
// of no engine, or PostgreSQL), "not_found" (no store at the source), "folder_not_empty",
// "invalid_backup", "store_in_use", and the database's and the files' own.

#include "store/server/sqlite/SqliteBackup.h"

#include <filesystem>
#include <ostream>
#include <string>

#include "base/Result.h"

namespace store::server {

struct BackupOptions {
    std::filesystem::path data;   // the store's data folder
    std::string storage;          // as `serve --storage`; empty: sqlite:DATA/store.sqlite
    std::filesystem::path folder; // the backup: made by backup, read by restore
};

base::Result<BackupCounts> backUpStore(const BackupOptions& options, std::ostream& log);
base::Result<BackupCounts> restoreStore(const BackupOptions& options, std::ostream& log);

}
