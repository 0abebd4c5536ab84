/*
 * Runs the backup and restore commands around the SQLite copying done elsewhere. Both first
 * resolve the options to a database path and a files folder, then check that the target is empty,
 * and only then arm an Undo that removes what was written unless the copy succeeds. Progress and
 * totals go to the caller's log, while failures are returned as errors. Restore also holds the
 * data folder's lock while it copies.
 */
#include "store/server/BackupCommand.h"

#include "store/server/DataFolderLock.h"
#include "store/server/StorageEngines.h"

#include <chrono>
#include <iomanip>
#include <sstream>
#include <vector>

namespace store::server {

namespace {

constexpr std::string_view sqlitePrefix = "sqlite:";

enum class Command { backup, restore };

base::Error onPostgres(Command command)
{
    return {base::ErrorCode::invalidArgument, "invalid_storage",
        command == Command::backup
            ? "A store on PostgreSQL keeps everything, its files included, in its database: back it up with "
              "PostgreSQL's own pg_dump (pg_dump --format=custom --file=FILE DATABASE, while it serves; docs/deploy.md)."
            : "A store on PostgreSQL is put back with PostgreSQL's own pg_restore, into an empty database "
              "(docs/deploy.md); zelvio-store restore puts back backups of stores on SQLite."};
}

// Where the store of `options` keeps its database and its files.
base::Result<SqliteStoreFiles> sqliteStoreOf(const BackupOptions& options, Command command)
{
    // The default gets the same prefix as a given location, so both pass the same check: with data
    // /srv/a and no storage it is sqlite:/srv/a/store.sqlite.
    std::string location = options.storage.empty() ? std::string(sqlitePrefix) + (options.data / "store.sqlite").string()
                                                   : options.storage;
    if (auto checked = checkStorageLocation(location); !checked)
        return checked.error();
    // A location that passed the check without this prefix is taken to be PostgreSQL.
    if (!location.starts_with(sqlitePrefix))
        return onPostgres(command);
    // The files lie under the data folder even when the storage option puts the database
    // elsewhere.
    return SqliteStoreFiles{location.substr(sqlitePrefix.size()), options.data / "files"};
}

base::Error folderError(const std::filesystem::path& folder, const std::error_code& error)
{
    return {base::ErrorCode::internal, "file_error", folder.string() + ": " + error.message()};
}

base::Error notEmpty(std::string message)
{
    return {base::ErrorCode::failedPrecondition, "folder_not_empty", std::move(message)};
}

bool isDirectoryEmpty(const std::filesystem::path& folder, std::error_code& error)
{
    // A default-made iterator is the end, so equality means that there is no first entry.
    return std::filesystem::directory_iterator(folder, error) == std::filesystem::directory_iterator();
}

// What a command made, removed again when it fails: the folder itself when it made it,
// otherwise the paths it wrote in it.
class Undo {
public:
    explicit Undo(std::vector<std::filesystem::path> paths) : m_paths(std::move(paths)) {}
    ~Undo()
    {
        // Runs on every way out of the calling function, so an early return needs no cleanup of
        // its own; only keep() prevents the removal.
        if (m_kept)
            return;
        for (const auto& path : m_paths) {
            // A destructor must not throw, hence the error_code overload. A path that was never
            // written is no error for remove_all.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;

    void keep() { m_kept = true; }

private:
    std::vector<std::filesystem::path> m_paths;
    bool m_kept = false;
};

// Makes `folder` for a backup, or finds it empty; whether it made it.
base::Result<bool> prepareBackupFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    if (!std::filesystem::exists(folder, error)) {
        if (!std::filesystem::create_directories(folder, error))
            return folderError(folder, error);
        // True lets the caller undo the whole folder; false means that the folder was there before
        // and must outlive a failure.
        return true;
    }
    if (!std::filesystem::is_directory(folder, error))
        return notEmpty(folder.string() + " is not a folder: a backup goes into a new folder.");
    if (!isDirectoryEmpty(folder, error))
        return notEmpty(folder.string() + " is not empty: a backup goes into a new folder.");
    return false;
}

// Whether `data` may take a restored store: it does not exist, or holds nothing but a
// lock file that no service holds; nor does the database when it lies elsewhere.
base::Result<void> checkEmptyTarget(const std::filesystem::path& data, const SqliteStoreFiles& store)
{
    std::error_code error;
    // Made up front because several checks below give the same answer.
    auto refusal = notEmpty("The data folder " + data.string()
        + " is not empty: a backup is restored into an empty data folder only. Nothing was changed.");
    // Checked apart from the folder's entries, because the database may lie outside `data`.
    if (std::filesystem::exists(store.database, error))
        return refusal;
    if (!std::filesystem::exists(data, error))
        return {};
    if (!std::filesystem::is_directory(data, error))
        return refusal;
    for (const auto& entry : std::filesystem::directory_iterator(data, error)) {
        // A lock file left by a stopped service does not count as content. isHeld is asked only
        // when the entry is the lock file.
        if (entry.path().filename() != DataFolderLock::fileName || DataFolderLock::isHeld(data))
            return refusal;
    }
    // A folder that cannot be opened yields an end iterator, so the loop is skipped and would look
    // like an empty folder without this test.
    if (error)
        return folderError(data, error);
    return {};
}

std::string megabytes(std::int64_t bytes)
{
    std::ostringstream text;
    // One decimal, in units of 1,048,576 bytes: 1,572,864 bytes print as "1.5 MiB".
    text << std::fixed << std::setprecision(1) << static_cast<double>(bytes) / (1024.0 * 1024.0) << " MiB";
    return text.str();
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    // The steady clock keeps the duration right when the system time is set meanwhile.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A line at each tenth of the pages.
BackupProgress tenths(std::ostream& log)
{
    // `said` lives in the closure and carries the last printed tenth between calls, hence
    // `mutable`. The log is held by reference and must outlive the callback.
    return [&log, said = std::int64_t(0)](std::int64_t copied, std::int64_t total) mutable {
        // With 1000 pages, 250 copied gives tenth 2 and prints 20%. A jump from 10% to 35% prints
        // only 30%. No pages at all count as 10, which also avoids dividing by zero.
        std::int64_t tenth = total > 0 ? copied * 10 / total : 10;
        // The last tenth is left out, as the summary line follows it.
        if (tenth > said && tenth < 10) {
            said = tenth;
            log << "  " << tenth * 10 << "% of " << total << " pages" << std::endl;
        }
    };
}

}

base::Result<BackupCounts> backUpStore(const BackupOptions& options, std::ostream& log)
{
    auto store = sqliteStoreOf(options, Command::backup);
    if (!store)
        return store.error();
    auto made = prepareBackupFolder(options.folder);
    if (!made)
        return made.error();
    // Armed before the copy starts. In a folder that was already there, only the two paths of the
    // backup layout are removed and the folder stays.
    Undo undo(*made ? std::vector{options.folder} : std::vector{backupLayout(options.folder).database,
                                                                backupLayout(options.folder).files});
    log << "Backing up the SQLite database " << store->database.string() << " and the files in "
        << store->files.string() << " into " << options.folder.string() << "..." << std::endl;
    auto started = std::chrono::steady_clock::now();
    auto copied = backUpSqliteStore(*store, options.folder, tenths(log));
    if (!copied)
        return copied;
    // Only after the copy has succeeded; from here on the backup stays.
    undo.keep();
    log << "Backed up " << copied->pages << " pages (" << megabytes(copied->databaseBytes) << ") and "
        << copied->files << " files (" << megabytes(copied->fileBytes) << ") in " << secondsSince(started) << " s."
        << std::endl;
    return copied;
}

base::Result<BackupCounts> restoreStore(const BackupOptions& options, std::ostream& log)
{
    auto store = sqliteStoreOf(options, Command::restore);
    if (!store)
        return store.error();
    // Must run before anything is created, because the undo below deletes the store's paths and
    // may do so only if they held nothing before.
    if (auto empty = checkEmptyTarget(options.data, *store); !empty)
        return empty.error();
    std::error_code error;
    // Noted before the folder is created, since afterwards it could not be told whether the
    // restore made it.
    bool madeFolder = !std::filesystem::exists(options.data, error);
    if (madeFolder && !std::filesystem::create_directories(options.data, error))
        return folderError(options.data, error);
    auto lockFile = options.data / DataFolderLock::fileName;
    std::vector<std::filesystem::path> written{store->database, store->files};
    // A lock file that was there before is not listed, so a failed restore leaves it in place.
    if (!std::filesystem::exists(lockFile, error))
        written.push_back(lockFile);
    // Declared before the lock, so that the lock is let go before its file is removed.
    Undo undo(madeFolder ? std::vector{options.data} : written);
    auto lock = DataFolderLock::take(options.data);
    if (!lock)
        return lock.error();
    log << "Restoring the backup in " << options.folder.string() << " into " << options.data.string() << "..."
        << std::endl;
    auto started = std::chrono::steady_clock::now();
    auto restored = restoreSqliteStore(options.folder, *store);
    if (!restored)
        return restored;
    // Without this the restored store would be deleted on return.
    undo.keep();
    log << "Restored " << restored->pages << " pages (" << megabytes(restored->databaseBytes) << ") and "
        << restored->files << " files (" << megabytes(restored->fileBytes) << ") in " << secondsSince(started)
        << " s. Start the service on " << options.data.string() << "." << std::endl;
    return restored;
}

}
