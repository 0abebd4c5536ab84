#include "store/server/sqlite/SqliteDatabase.h"

#include "store/server/database/DatabaseErrors.h"
#include "store/server/sqlite/SqliteTransaction.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include <sqlite3.h>

namespace store::server {

namespace {

constexpr int readerCount = 8;

// Observes, when it goes, how long since `since`: a write's wait for its group's commit,
// however the wait ends.
struct WaitTimer {
    prometheus::Histogram& waits;
    std::chrono::steady_clock::time_point since;
    ~WaitTimer() { waits.Observe(std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count()); }
};

}

base::Result<SqliteConnectionHandle> SqliteDatabase::openConnection(const std::filesystem::path& file)
{
    sqlite3* opened = nullptr;
    // SQLite hands out a connection even when opening fails, to carry the error message.
    int code = sqlite3_open_v2(file.c_str(), &opened,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteConnectionHandle handle(opened);
    if (code != SQLITE_OK)
        return sqlError(handle.get(), code);
    sqlite3_busy_timeout(handle.get(), 5000);
    // No memory map: a reader that finds the database changed since its last transaction
    // unmaps its whole map and maps it again, and each munmap stalls every thread of the
    // process (the address space's lock, a TLB shootdown on each core): under writes the
    // readers then spend their time in the kernel. Each connection keeps its own cache.
    SqliteConnection connection(handle.get());
    (void)connection.execute("PRAGMA cache_size=-16384");
    return handle;
}

base::Result<std::unique_ptr<SqliteDatabase>> SqliteDatabase::open(const std::filesystem::path& file, const WalSettings& wal)
{
    // SQLite counts every allocation under one process-wide mutex unless told not to; the
    // readers of many threads would queue on it. Possible only before SQLite first starts.
    static std::once_flag configured;
    std::call_once(configured, [] { (void)sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    std::unique_ptr<SqliteDatabase> database(new SqliteDatabase());
    database->m_file = file;
    auto writer = openConnection(file);
    if (!writer)
        return writer.error();
    database->m_writer = std::make_unique<Connection>(std::move(*writer));
    SqliteConnection connection(database->m_writer->handle.get());
    auto sizeLimit = "PRAGMA journal_size_limit=" + std::to_string(wal.limitBytes);
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON",
             sizeLimit.c_str()}) {
        if (auto done = connection.execute(pragma); !done)
            return done.error();
    }
    auto* opened = database.get();
    auto checkpointer = WalCheckpointer::start(file, wal, [opened](const std::function<void()>& work) {
        opened->betweenGroups(work);
    });
    if (!checkpointer)
        return checkpointer.error();
    database->m_checkpointer = std::move(*checkpointer);
    database->m_checkpointer->watch(database->m_writer->handle.get());
    for (int i = 0; i < readerCount; ++i) {
        auto reader = openConnection(file);
        if (!reader)
            return reader.error();
        auto& added = database->m_readers.emplace_back(std::make_unique<Connection>(std::move(*reader)));
        if (auto done = SqliteConnection(added->handle.get()).execute("PRAGMA query_only=ON"); !done)
            return done.error();
    }
    return database;
}

std::pair<SqliteDatabase::Connection*, std::unique_lock<std::mutex>> SqliteDatabase::lockedReader()
{
    // A free reader if there is one, kept locked from the moment it is found so that no
    // other thread can take it in between; otherwise wait for the one this thread maps to.
    for (auto& candidate : m_readers) {
        std::unique_lock lock(candidate->mutex, std::try_to_lock);
        if (lock.owns_lock())
            return {candidate.get(), std::move(lock)};
    }
    auto index = std::hash<std::thread::id>()(std::this_thread::get_id()) % m_readers.size();
    return {m_readers[index].get(), std::unique_lock(m_readers[index]->mutex)};
}

void SqliteDatabase::runWrite(Write& write)
{
    WaitTimer timer{m_writeWaits, std::chrono::steady_clock::now()};
    std::unique_lock lock(m_writesMutex);
    m_waitingWrites.push_back(&write);
    while (!write.done) {
        if (m_leadingGroup || m_pausesWaiting > 0) {
            m_writesDone.wait(lock);
            continue;
        }
        m_leadingGroup = true;
        std::vector<Write*> group;
        group.swap(m_waitingWrites);
        lock.unlock();
        runGroup(group);
        lock.lock();
        for (auto* member : group)
            member->done = true;
        m_leadingGroup = false;
        m_writesDone.notify_all();
    }
}

void SqliteDatabase::betweenGroups(const std::function<void()>& work)
{
    std::unique_lock lock(m_writesMutex);
    ++m_pausesWaiting;
    m_writesDone.wait(lock, [this] { return !m_leadingGroup; });
    --m_pausesWaiting;
    m_leadingGroup = true;
    lock.unlock();
    work();
    lock.lock();
    m_leadingGroup = false;
    m_writesDone.notify_all();
}

void SqliteDatabase::runGroup(const std::vector<Write*>& group)
{
    m_groupSizes.Observe(static_cast<double>(group.size()));
    auto& writer = *m_writer;
    std::lock_guard connectionLock(writer.mutex);
    SqliteConnection sql(writer.handle.get(), &writer.cache, &writer.afterCommit, &writer.beforeCommit);
    auto perform = [&](Write& write) {
        try {
            write.work(sql);
        } catch (...) {
            write.exception = std::current_exception();
        }
    };
    auto undo = [&](const std::vector<Write*>& writes, const base::Error& error) {
        for (auto* write : writes)
            write->undone(error);
        writer.afterCommit.clear();
        writer.beforeCommit.clear();
    };
    bool grouped = group.size() > 1 && sql.execute("BEGIN IMMEDIATE").ok();
    std::vector<Write*> uncommitted;
    for (auto* write : group) {
        perform(*write);
        if (!grouped)
            continue;
        uncommitted.push_back(write);
        // SQLite itself rolls back on some failures (a full disk): what ran so far is gone.
        if (sqlite3_get_autocommit(writer.handle.get())) {
            undo(uncommitted, databaseError("the write's transaction was rolled back"));
            uncommitted.clear();
            grouped = false;
        }
    }
    if (grouped) {
        auto committed = sql.runDeferred();
        if (committed)
            committed = sql.execute("COMMIT");
        if (!committed) {
            (void)sql.execute("ROLLBACK");
            undo(uncommitted, committed.error());
            return;
        }
    }
    auto callbacks = std::move(writer.afterCommit);
    writer.afterCommit.clear();
    for (auto& callback : callbacks)
        callback();
}

base::Result<void> SqliteDatabase::writeUnit(const std::function<base::Result<void>(SqlSession&)>& work)
{
    return run([&](SqliteConnection& sql) { return inTransaction<SqliteTransaction>(sql, work); });
}

base::Result<void> SqliteDatabase::readUnit(const std::function<void(SqlSession&)>& work)
{
    read([&](SqliteConnection& sql) { work(sql); });
    return {};
}

void SqliteDatabase::collectMetrics(MetricFamilies& families) const
{
    collectFailures(families);
    appendFamilies(families, m_groupSizeFamily.Collect());
    appendFamilies(families, m_waitFamily.Collect());
    std::error_code error;
    auto walBytes = std::filesystem::file_size(m_file.string() + "-wal", error);
    families.push_back(pulledFamily("zelvio_sqlite_wal_bytes", "Size of the write-ahead log file.",
        prometheus::MetricType::Gauge, {{{}, error ? 0.0 : static_cast<double>(walBytes)}}));
    auto wal = walFigures();
    families.push_back(pulledFamily("zelvio_sqlite_wal_largest_bytes", "The write-ahead log's greatest length since the start.",
        prometheus::MetricType::Gauge, {{{}, static_cast<double>(wal.largestLogBytes)}}));
    families.push_back(pulledFamily("zelvio_sqlite_wal_checkpoints_total",
        "Checkpoints of the write-ahead log: copied back while writes go on, started over, or a start-over given up "
        "for a read that held its snapshot.",
        prometheus::MetricType::Counter,
        {{{{"kind", "copy"}}, static_cast<double>(wal.copies)}, {{{"kind", "restart"}}, static_cast<double>(wal.restarts)},
            {{{"kind", "given_up"}}, static_cast<double>(wal.restartsGivenUp)}}));
    families.push_back(pulledFamily("zelvio_sqlite_wal_longest_pause_seconds", "The longest that writes were held for a start-over.",
        prometheus::MetricType::Gauge, {{{}, std::chrono::duration<double>(wal.longestPause).count()}}));
}

base::Result<void> SqliteDatabase::migrate(const MigrationList& migrations)
{
    return applySchemaSteps(*this, migrations);
}

}
