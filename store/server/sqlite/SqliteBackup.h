#pragma once

// SqliteBackup: a consistent copy of an SQLite store, its database and the files its rows
// name, taken while a service goes on writing it, and putting such a copy back.
//
//   SqliteStoreFiles live{dataFolder / "store.sqlite", dataFolder / "files"};
//   auto copied = backUpSqliteStore(live, backupFolder, progress);      // Result<BackupCounts>
//   ...
//   auto restored = restoreSqliteStore(backupFolder, SqliteStoreFiles{...});
//
// A backup folder is laid out as a data folder: "store.sqlite" (in rollback-journal mode,
// one self-contained file) and "files/".
//
// The database is read through SQLite's online backup in one read transaction, a
// snapshot of the last commit before it began: in WAL mode a reader holds no writer, so
// the service's commit groups go on while the pages are copied, in steps of
// `pagesPerStep`, and none of them makes the copy start over. Every write acknowledged
// before the backup began is in it; a write acknowledged meanwhile may be or not, whole or
// not at all. Then the files named by the copy's rows are copied: a file is on disk before
// the row that names it commits and is never changed afterwards, so each one the snapshot
// names is there. What was copied is synced once, at the end.
//
// restoreSqliteStore checks the backup first (PRAGMA integrity_check, and every file its
// rows name present), then copies its database and files to `to`; the caller gives it an
// empty place and clears it again on an error. Neither touches anything outside the two
// places it is given.
//
// Errors: "not_found" (no database at the source), "invalid_backup" (a backup that is
// damaged or incomplete), "database_error", "file_error".

#include <cstdint>
#include <filesystem>
#include <functional>

#include "base/Result.h"

namespace store::server {

struct SqliteStoreFiles {
    std::filesystem::path database; // the database file
    std::filesystem::path files;    // the folder of its files
};

struct BackupCounts {
    std::int64_t pages = 0;
    std::int64_t databaseBytes = 0;
    std::int64_t files = 0;
    std::int64_t fileBytes = 0;
};

// Pages copied so far, of how many.
using BackupProgress = std::function<void(std::int64_t copied, std::int64_t total)>;

constexpr int pagesPerStep = 1024;

// The places of a store inside a backup folder.
SqliteStoreFiles backupLayout(const std::filesystem::path& folder);

// Copies `from` into `folder`, which must exist and be empty.
base::Result<BackupCounts> backUpSqliteStore(const SqliteStoreFiles& from, const std::filesystem::path& folder,
    const BackupProgress& progress = {});

// Copies the backup in `folder` to `to`; neither of its places may exist yet but for the
// files folder, which may be empty.
base::Result<BackupCounts> restoreSqliteStore(const std::filesystem::path& folder, const SqliteStoreFiles& to);

}
