#include "store/server/sqlite/SqliteBackup.h"

#include "store/server/files/FileBytes.h"
#include "store/server/sqlite/SqliteConnection.h"
#include "store/server/sqlite/SqliteHandles.h"
#include "store/server/sqlite/SqliteStatement.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sqlite3.h>

#include "base/FileDescriptor.h"
#include "store/common/AtomicFile.h"

namespace store::server {

namespace {

using namespace std::string_literals;

// A step finds the database busy only while SQLite recovers its log after a crash; give
// that five seconds.
constexpr int busyTries = 500;

base::Error invalidBackup(std::string message)
{
    return {base::ErrorCode::invalidArgument, "invalid_backup", std::move(message)};
}

base::Result<SqliteConnectionHandle> openDatabase(const std::filesystem::path& file, int flags)
{
    sqlite3* opened = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &opened, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteConnectionHandle handle(opened);
    if (code != SQLITE_OK)
        return sqlError(handle.get(), code);
    sqlite3_busy_timeout(handle.get(), 5000);
    return handle;
}

// A store's database that exists already, opened so that nothing is written through it.
base::Result<SqliteConnectionHandle> openStoreToRead(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return base::Error{base::ErrorCode::notFound, "not_found", "There is no store database at " + file.string() + "."};
    auto handle = openDatabase(file, SQLITE_OPEN_READWRITE);
    if (!handle)
        return handle;
    SqliteConnection connection(handle->get());
    if (auto readOnly = connection.execute("PRAGMA query_only=ON"); !readOnly)
        return readOnly.error();
    auto isStore = connection.prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'stored_file'");
    auto found = isStore.step();
    if (!found)
        return found.error();
    if (!*found)
        return invalidBackup(file.string() + " is not a Zelvio store's database.");
    return handle;
}

// Every page of `source` as of one snapshot into `target`. The snapshot is held by a read
// transaction of `source` open from the first step to the last: the backup only restarts
// when it finds the source changed as it begins to read again, which it never does then.
base::Result<BackupCounts> copyPages(sqlite3* source, sqlite3* target, const BackupProgress& progress)
{
    SqliteConnection reader(source);
    if (auto begun = reader.execute("BEGIN"); !begun)
        return begun.error();
    // A deferred transaction takes its snapshot at its first read.
    if (auto read = reader.execute("SELECT count(*) FROM sqlite_schema"); !read)
        return read.error();
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup)
        return sqlError(target, sqlite3_errcode(target));
    int code = SQLITE_OK;
    for (int busy = 0;;) {
        code = sqlite3_backup_step(backup, pagesPerStep);
        if ((code == SQLITE_BUSY || code == SQLITE_LOCKED) && ++busy < busyTries) {
            sqlite3_sleep(10);
            continue;
        }
        if (code != SQLITE_OK && code != SQLITE_DONE)
            break;
        if (progress)
            progress(sqlite3_backup_pagecount(backup) - sqlite3_backup_remaining(backup), sqlite3_backup_pagecount(backup));
        if (code == SQLITE_DONE)
            break;
    }
    BackupCounts counts;
    counts.pages = sqlite3_backup_pagecount(backup);
    int finished = sqlite3_backup_finish(backup);
    (void)reader.execute("COMMIT");
    if (code != SQLITE_DONE)
        return sqlError(target, code);
    if (finished != SQLITE_OK)
        return sqlError(target, finished);
    // The copy is one file of its own, whatever the source's journal was.
    if (auto single = SqliteConnection(target).execute("PRAGMA journal_mode=DELETE"); !single)
        return single.error();
    std::error_code error;
    counts.databaseBytes = static_cast<std::int64_t>(std::filesystem::file_size(sqlite3_db_filename(target, "main"), error));
    return counts;
}

// Ids come from a database file, which may have been damaged or written by hand: one that
// could name anything but a file of the folder itself is refused.
bool isFileId(std::string_view id)
{
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// Calls `each` with the id of every file `database`'s rows name, until one fails.
base::Result<void> forEachFileId(sqlite3* database, const std::function<base::Result<void>(const std::string&)>& each)
{
    SqliteStatement ids(database, "SELECT id FROM stored_file ORDER BY id");
    for (;;) {
        auto row = ids.step();
        if (!row)
            return row.error();
        if (!*row)
            return {};
        auto id = ids.text(0);
        if (!isFileId(id))
            return invalidBackup("The store names a file \"" + id + "\", which is no file id.");
        if (auto done = each(id); !done)
            return done;
    }
}

// The files `names` names, from `from` into `to`, unsynced (syncCopy() follows).
base::Result<void> copyFiles(sqlite3* names, const std::filesystem::path& from, const std::filesystem::path& to,
    BackupCounts& counts)
{
    std::error_code error;
    std::filesystem::create_directories(to, error);
    if (error)
        return base::Error{base::ErrorCode::internal, "file_error", "cannot create " + to.string() + ": " + error.message()};
    return forEachFileId(names, [&](const std::string& id) -> base::Result<void> {
        auto bytes = readFileBytes(from / id);
        if (!bytes)
            return bytes.error();
        if (auto written = writeFileAtomically(to / id, *bytes, Durability::unsynced); !written)
            return written;
        ++counts.files;
        counts.fileBytes += static_cast<std::int64_t>(bytes->size());
        return {};
    });
}

base::Result<void> syncPath(const std::filesystem::path& path, int flags)
{
    base::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags));
    if (!file.isOpen() || ::fsync(file.get()) != 0)
        return base::Error{base::ErrorCode::internal, "file_error", "cannot sync " + path.string() + ": " + std::strerror(errno)};
    return {};
}

// The copied files and their folder, and the database's folder (SQLite synced the file
// itself), once all are written: most of their bytes are on disk by then, so each sync
// costs little.
base::Result<void> syncCopy(const SqliteStoreFiles& copy)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(copy.files, error)) {
        if (auto synced = syncPath(entry.path(), 0); !synced)
            return synced;
    }
    if (error)
        return base::Error{base::ErrorCode::internal, "file_error", "cannot list " + copy.files.string() + ": " + error.message()};
    if (auto synced = syncPath(copy.files, O_DIRECTORY); !synced)
        return synced;
    auto folder = copy.database.parent_path();
    return syncPath(folder.empty() ? "." : folder, O_DIRECTORY);
}

base::Result<void> checkIntegrity(sqlite3* database, const std::filesystem::path& files)
{
    SqliteStatement check(database, "PRAGMA integrity_check");
    auto row = check.step();
    if (!row)
        return row.error();
    if (!*row || check.text(0) != "ok")
        return invalidBackup("The backup's database is damaged: " + (*row ? check.text(0) : "no answer"s) + ".");
    return forEachFileId(database, [&](const std::string& id) -> base::Result<void> {
        std::error_code error;
        if (!std::filesystem::is_regular_file(files / id, error))
            return invalidBackup("The backup lacks the file " + id + " that its records name.");
        return {};
    });
}

base::Result<BackupCounts> copyStore(sqlite3* source, const std::filesystem::path& sourceFiles,
    const SqliteStoreFiles& to, const BackupProgress& progress)
{
    auto target = openDatabase(to.database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!target)
        return target.error();
    auto counts = copyPages(source, target->get(), progress);
    if (!counts)
        return counts;
    if (auto copied = copyFiles(target->get(), sourceFiles, to.files, *counts); !copied)
        return copied.error();
    if (auto synced = syncCopy(to); !synced)
        return synced.error();
    return counts;
}

}

SqliteStoreFiles backupLayout(const std::filesystem::path& folder)
{
    return {folder / "store.sqlite", folder / "files"};
}

base::Result<BackupCounts> backUpSqliteStore(const SqliteStoreFiles& from, const std::filesystem::path& folder,
    const BackupProgress& progress)
{
    auto source = openStoreToRead(from.database);
    if (!source)
        return source.error();
    return copyStore(source->get(), from.files, backupLayout(folder), progress);
}

base::Result<BackupCounts> restoreSqliteStore(const std::filesystem::path& folder, const SqliteStoreFiles& to)
{
    auto backup = backupLayout(folder);
    auto source = openStoreToRead(backup.database);
    if (!source && source.error().code == base::ErrorCode::notFound)
        return invalidBackup("There is no backup in " + folder.string() + ": it has no store.sqlite.");
    if (!source)
        return source.error();
    if (auto checked = checkIntegrity(source->get(), backup.files); !checked)
        return checked.error();
    return copyStore(source->get(), backup.files, to, {});
}

}
