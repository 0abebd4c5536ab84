/*
 * Fills an empty storage from an export, in a fixed order: files, accounts with their sessions,
 * then records, between the importer's start() and finish(). The first error ends the copy. Files
 * and accounts are written as the source is walked, while records pass through a bounded queue to
 * worker threads, which create them and set their times in batches. All workers have been joined
 * before the importer finishes.
 */
#include "store/server/storage/StoreCopy.h"

#include "store/server/accounts/SecretToken.h"
#include "store/server/database/RandomId.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace store::server {

namespace {

base::Result<void> copyFiles(StoreExport& source, StoreImport& importer, ExportedCounts& counts)
{
    return source.forEachFile([&](const ExportedFile& file) -> base::Result<void> {
        ++counts.files;
        return importer.addFile(file);
    });
}

// An account goes in through the storage's own create, which also starts a session: the
// account's first live session when it has one, else one that has already expired.
base::Result<void> copyAccounts(StoreExport& source, Storage& to, ExportedCounts& counts)
{
    return source.forEachAccount([&](const Account& account, const std::vector<SessionGrant>& sessions) -> base::Result<void> {
        ++counts.accounts;
        // The digest comes from a random id that is not kept, so nobody is given a token for this
        // session; it is ended right after the account is made.
        SessionGrant first = sessions.empty() ? SessionGrant{"", SecretToken::digestOf(randomId(32)), account.objectId, 0, 0}
                                              : sessions.front();
        if (auto made = to.accounts().create(account, first); !made)
            return made;
        if (sessions.empty())
            return to.accounts().endSession(first.digest);
        // Starts at 1 because create() took the first session: of three, one goes in there and two
        // here, and three are counted.
        for (std::size_t i = 1; i < sessions.size(); ++i) {
            if (auto started = to.accounts().startSession(sessions[i]); !started)
                return started;
        }
        counts.sessions += sessions.size();
        return {};
    });
}

// Records go to `workers` threads through a short queue; the first error stops them all.
class RecordCopier {
public:
    RecordCopier(Storage& to, StoreImport& importer, int workers)
        : m_to(to)
        , m_importer(importer)
    {
        // At least one worker runs even for zero or a negative number; with none, add() would wait
        // forever once the queue was full.
        for (int i = 0; i < std::max(1, workers); ++i)
            m_threads.emplace_back([this] { work(); });
    }

    // Destroying a thread that was not joined would terminate the program. After an explicit
    // finish() there is nothing left to join.
    ~RecordCopier() { (void)finish(); }

    // False once a worker has failed.
    bool add(ExportedRecord record)
    {
        std::unique_lock lock(m_mutex);
        // An error ends the wait too, since workers that have stopped make no more room.
        m_room.wait(lock, [&] { return m_queue.size() < queueLength || m_error; });
        if (m_error)
            return false;
        m_queue.push_back(std::move(record));
        m_ready.notify_one();
        return true;
    }

    // Closing lets the workers empty the queue and set their last times before they end. After the
    // joins m_error can be read without the mutex.
    base::Result<void> finish()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
            m_ready.notify_all();
        }
        for (auto& thread : m_threads)
            thread.join();
        m_threads.clear();
        if (m_error)
            return *m_error;
        return {};
    }

private:
    static constexpr std::size_t queueLength = 256;
    static constexpr std::size_t timesBatch = 500;

    // Times are set for many records at once, every `timesBatch` and at the end.
    void work()
    {
        // Each worker has its own batch, so it needs no lock. A worker that copies 1200 records
        // sets times for 500, 500 and finally 200.
        std::vector<RecordTimes> times;
        auto flush = [&]() -> base::Result<void> {
            auto done = times.empty() ? base::Result<void>{} : m_importer.setRecordTimes(times);
            times.clear();
            return done;
        };
        while (auto record = next()) {
            auto copied = copy(*record, times);
            if (copied && times.size() >= timesBatch)
                copied = flush();
            if (!copied)
                return fail(copied.error());
        }
        if (auto flushed = flush(); !flushed)
            fail(flushed.error());
    }

    // Keeps the first error only, and wakes both sides so that neither add() nor next() stays
    // waiting.
    void fail(const base::Error& error)
    {
        std::lock_guard lock(m_mutex);
        if (!m_error)
            m_error = error;
        m_room.notify_all();
        m_ready.notify_all();
    }

    std::optional<ExportedRecord> next()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [&] { return !m_queue.empty() || m_closed || m_error; });
        // A closed queue is still emptied, but after an error the records left in it are dropped.
        if (m_queue.empty() || m_error)
            return std::nullopt;
        auto record = std::move(m_queue.front());
        m_queue.pop_front();
        m_room.notify_one();
        return record;
    }

    base::Result<void> copy(const ExportedRecord& record, std::vector<RecordTimes>& times)
    {
        auto created = m_to.records().create(record.className, record.fields, record.rights, record.objectId);
        if (!created)
            return created.error();
        times.push_back({record.objectId, record.createdAt, record.updatedAt});
        return {};
    }

    Storage& m_to;
    StoreImport& m_importer;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<ExportedRecord> m_queue;
    bool m_closed = false;
    std::optional<base::Error> m_error;
    std::vector<std::thread> m_threads;
};

base::Result<void> copyRecords(StoreExport& source, Storage& to, StoreImport& importer, const CopyOptions& options,
    ExportedCounts& counts)
{
    RecordCopier copier(to, importer, options.workers);
    auto walked = source.forEachRecord([&](const ExportedRecord& record) -> base::Result<void> {
        // This error only ends the walk; the worker's own error is the one returned below.
        if (!copier.add(record))
            return base::Error{base::ErrorCode::internal, "copy_stopped", "the copy stopped"};
        // Counts records handed to the queue, which may not be written yet; progress is called at
        // 10000, 20000 and so on.
        if (++counts.records % 10000 == 0 && options.progress)
            options.progress(counts.records);
        return {};
    });
    // Called even when the walk failed, and a worker's error goes before the walk's.
    auto copied = copier.finish();
    if (!copied)
        return copied;
    return walked;
}

}

base::Result<ExportedCounts> copyStore(StoreExport& source, Storage& to, StoreImport& importer, const CopyOptions& options)
{
    // Two questions: whether the check itself worked, then whether the target is empty.
    auto empty = importer.isEmpty();
    if (!empty)
        return empty.error();
    if (!*empty)
        return base::Error{base::ErrorCode::failedPrecondition, "target_not_empty",
            "The target storage already holds accounts, records or files; migrate only into an empty one. "
            "Nothing was copied."};
    if (auto started = importer.start(); !started)
        return started.error();
    ExportedCounts counts;
    if (auto done = copyFiles(source, importer, counts); !done)
        return done.error();
    if (auto done = copyAccounts(source, to, counts); !done)
        return done.error();
    if (auto done = copyRecords(source, to, importer, options, counts); !done)
        return done.error();
    if (auto done = importer.finish(); !done)
        return done.error();
    return counts;
}

}
