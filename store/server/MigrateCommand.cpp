/*
 * Moves a whole store from an SQLite file to another storage location. migrateStore() checks both
 * locations, locks the data folders, opens and migrates both stores, then copies accounts, records
 * and files and after them the calendar feeds. The locks must be taken before the stores are
 * opened and last until the copy is over. The first step that fails ends the run with its error.
 */
#include "store/server/MigrateCommand.h"

#include "store/server/DataFolderLock.h"
#include "store/server/StorageEngines.h"
#include "store/server/domain/CalendarFeedMove.h"
#include "store/server/sqlite/SqliteStorage.h"
#include "store/server/storage/StoreCopy.h"

#include <chrono>
#include <vector>

namespace store::server {

namespace {

constexpr std::string_view sqlitePrefix = "sqlite:";

base::Error invalidStorage(std::string message)
{
    return {base::ErrorCode::invalidArgument, "invalid_storage", std::move(message)};
}

// Gives the path after the prefix: "sqlite:/srv/store.sqlite" becomes "/srv/store.sqlite". The
// file must already exist, since it is what gets moved.
base::Result<std::filesystem::path> sourceFile(const std::string& from)
{
    if (!from.starts_with(sqlitePrefix))
        return invalidStorage("--from takes the SQLite store to move, as sqlite:PATH, not \"" + from + "\".");
    std::filesystem::path file = from.substr(sqlitePrefix.size());
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return base::Error{base::ErrorCode::notFound, "not_found", "There is no store at " + file.string() + "."};
    return file;
}

// Without an explicit folder, the data is taken to lie beside the database file. Locking and
// opening both ask here, so they agree on the folder.
std::filesystem::path sourceData(const MigrateOptions& options, const std::filesystem::path& file)
{
    return options.fromData.empty() ? file.parent_path() : options.fromData;
}

// The data folders of the source and of an SQLite target, each locked as a service locks
// its own: a store still serving (or a second migrate) is refused before anything is read.
base::Result<std::vector<DataFolderLock>> lockDataFolders(const MigrateOptions& options, const std::filesystem::path& file)
{
    // If the target's lock is refused, returning drops this vector and with it the source's lock.
    std::vector<DataFolderLock> locks;
    auto source = DataFolderLock::take(sourceData(options, file));
    if (!source)
        return source.error();
    locks.push_back(std::move(*source));
    if (options.to.starts_with(sqlitePrefix)) {
        std::filesystem::path target = options.to.substr(sqlitePrefix.size());
        auto data = options.toData.empty() ? target.parent_path() : options.toData;
        std::error_code error;
        // Source and target may share one folder; it is then locked once, as a second take() in
        // this process would be refused. A target folder that does not exist yet is passed over,
        // because take() needs an existing one.
        if (std::filesystem::is_directory(data, error) && !std::filesystem::equivalent(data, sourceData(options, file), error)) {
            auto locked = DataFolderLock::take(data);
            if (!locked)
                return locked.error();
            locks.push_back(std::move(*locked));
        }
    }
    return locks;
}

base::Result<std::unique_ptr<SqliteStorage>> openSource(const MigrateOptions& options)
{
    auto file = sourceFile(options.from);
    if (!file)
        return file.error();
    auto data = sourceData(options, *file);
    auto storage = SqliteStorage::open(*file, data / "files");
    if (!storage)
        return storage.error();
    // The source is migrated too and may be written to, one more reason to hold its lock by now.
    if (auto migrated = (*storage)->migrate(); !migrated)
        return migrated.error();
    return storage;
}

// Also fills data with the target's data folder: the one given, or for SQLite the folder of the
// database file when none was.
base::Result<std::unique_ptr<Storage>> openTarget(const MigrateOptions& options, std::filesystem::path& data)
{
    if (auto checked = checkStorageLocation(options.to); !checked)
        return checked.error();
    data = options.toData;
    if (options.to.starts_with(sqlitePrefix)) {
        std::filesystem::path file = options.to.substr(sqlitePrefix.size());
        std::error_code error;
        // Compares the files themselves and not their spelling, so "store.sqlite" and
        // "./store.sqlite" count as the same. Cutting the prefix off --from relies on sourceFile()
        // having checked it.
        if (std::filesystem::equivalent(file, options.from.substr(sqlitePrefix.size()), error))
            return invalidStorage("--from and --to name the same database.");
        if (data.empty())
            data = file.parent_path();
    }
    auto target = openStorage(options.to, data, StatementLimits::none);
    if (!target)
        return target.error();
    if (auto migrated = (*target)->migrate(); !migrated)
        return migrated.error();
    return target;
}

}

base::Result<ExportedCounts> migrateStore(const MigrateOptions& options, std::ostream& log)
{
    // Both locations are checked before either database is opened.
    if (auto checked = checkStorageLocation(options.to); !checked)
        return checked.error();
    auto file = sourceFile(options.from);
    if (!file)
        return file.error();
    // Declared before source and target, so it is destroyed after them: both stores are closed
    // before their folders become free for others.
    auto locks = lockDataFolders(options, *file);
    if (!locks)
        return locks.error();
    auto source = openSource(options);
    if (!source)
        return source.error();
    std::filesystem::path targetData;
    auto target = openTarget(options, targetData);
    if (!target)
        return target.error();
    auto importer = importerFor(**target);
    StoreExport exported(**source);
    // Counted before the copy, because the progress lines below need the total to measure against.
    auto total = exported.counts();
    if (!total)
        return total.error();
    log << "Moving " << total->accounts << " accounts, " << total->records << " records and " << total->files
        << " files from " << (*source)->description() << " to " << (*target)->description() << "..." << std::endl;
    auto started = std::chrono::steady_clock::now();
    // The callback refers to total and log by reference, so it must not be used after this
    // function returns.
    CopyOptions copy{options.workers, [&](std::size_t records) {
        log << "  " << records << " of " << total->records << " records" << std::endl;
    }};
    auto copied = copyStore(exported, **target, *importer, copy);
    if (!copied)
        return copied.error();
    // A failure here is reported as an error although copyStore() has already finished its part in
    // the target.
    auto feeds = domain::moveCalendarFeeds((*source)->database(), (*target)->database());
    if (!feeds)
        return feeds.error();
    // Covers the copy and the feeds, but not opening and migrating the stores; a steady clock is
    // not bent by changes to the system time.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    log << "Moved " << copied->accounts << " accounts (" << copied->sessions << " live sessions), " << copied->records
        << " records, " << copied->files << " files and " << *feeds << " calendar feeds in " << seconds << " s."
        << std::endl;
    return copied;
}

}
