/*
 * Lends a bounded number of connections to callers and runs units of work on them. acquire() takes
 * an idle connection, opens one while there is room, or waits for release(); m_mutex guards the
 * idle list and the open count, and is not held while talking to the server. writeUnit() wraps one
 * piece of work in a transaction, while writeUnitUnder() queues it by lock name so that
 * runTogether() can commit several at once, with savepoints keeping one member's failure from the
 * others.
 */
#include "store/server/postgresql/PostgresPool.h"

#include "store/server/database/DatabaseErrors.h"

#include <chrono>

namespace store::server {

namespace {

// A transaction on `connection`: BEGIN now, COMMIT in commit() (on a server with fsync
// and synchronous_commit on, the write is on disk when it returns), ROLLBACK when the
// object dies uncommitted, so an early return leaves nothing half-written.
class Transaction {
public:
    explicit Transaction(PostgresConnection& connection)
        : m_connection(connection)
        , m_begun(connection.execute("BEGIN"))
    {
    }
    ~Transaction()
    {
        // Skipped when BEGIN failed, as there is nothing to undo, and after commit() was tried.
        if (!m_finished && m_begun)
            (void)m_connection.execute("ROLLBACK");
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    base::Result<void> commit()
    {
        if (!m_begun)
            return m_begun;
        // Set before COMMIT is sent, so that a COMMIT that fails is not followed by a ROLLBACK
        // from the destructor.
        m_finished = true;
        if (auto committed = m_connection.execute("COMMIT"); !committed)
            return committed;
        // A transaction with a failed statement ends in a rollback, whatever COMMIT says.
        if (m_connection.lastCommand() != "COMMIT")
            return databaseError("the transaction was rolled back");
        return {};
    }

private:
    PostgresConnection& m_connection;
    base::Result<void> m_begun;
    bool m_finished = false;
};

}

base::Result<std::unique_ptr<PostgresPool>> PostgresPool::open(std::string url, std::size_t size, StatementLimits limits)
{
    // A size of 0 becomes 1, or acquire() would find neither an idle connection nor room and wait
    // forever.
    std::unique_ptr<PostgresPool> pool(new PostgresPool(std::move(url), size == 0 ? 1 : size, limits));
    // One connection is opened at once, so a wrong URL or an unreachable server shows here; the
    // others are opened on demand.
    auto first = PostgresConnection::open(pool->m_url, limits);
    if (!first)
        return first.error();
    pool->m_idle.push_back(std::move(*first));
    pool->m_open = 1;
    return pool;
}

base::Result<std::unique_ptr<PostgresConnection>> PostgresPool::acquire()
{
    auto asked = std::chrono::steady_clock::now();
    std::unique_lock lock(m_mutex);
    // m_open counts lent and idle connections alike: with a size of 2 and both lent, a third
    // caller waits until one is released or a failed opening gives its place back.
    m_released.wait(lock, [&] { return !m_idle.empty() || m_open < m_size; });
    m_waits.Observe(std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
    if (m_idle.empty()) {
        // The place is taken before the lock is dropped, so that callers opening at the same time
        // cannot exceed m_size; connecting itself may be slow and must not hold up the others.
        ++m_open;
        lock.unlock();
        auto opened = PostgresConnection::open(m_url, m_limits);
        if (!opened) {
            {
                std::lock_guard relock(m_mutex);
                // Gives the place back and wakes a waiter, which would otherwise sleep on though
                // there is room again.
                --m_open;
                m_released.notify_one();
            }
            if (opened.error().code == base::ErrorCode::unavailable)
                return databaseUnavailable("PostgreSQL", opened.error().message);
        }
        return opened;
    }
    auto connection = std::move(m_idle.back());
    m_idle.pop_back();
    lock.unlock();
    if (!connection->makeReady()) {
        // A connection that could not be repaired goes back to the idle list and stays counted in
        // m_open; its next borrower tries makeReady() again. release() locks m_mutex itself, so
        // the lock must be dropped by now.
        release(std::move(connection));
        return databaseUnavailable("PostgreSQL", "the connection is lost and cannot be made again");
    }
    return connection;
}

void PostgresPool::collectMetrics(MetricFamilies& families) const
{
    collectFailures(families);
    appendFamilies(families, m_waitFamily.Collect());
    std::lock_guard lock(m_mutex);
    // Idle connections are part of the open ones: 5 open and 3 idle means 2 lent or being opened.
    families.push_back(pulledFamily("zelvio_postgresql_connections", "The pool's connections, by state.",
        prometheus::MetricType::Gauge,
        {{{{"state", "open"}}, static_cast<double>(m_open)}, {{{"state", "idle"}}, static_cast<double>(m_idle.size())}}));
}

void PostgresPool::release(std::unique_ptr<PostgresConnection> connection)
{
    // Done before locking, since a ROLLBACK waits for the server.
    connection->endTransaction();
    std::lock_guard lock(m_mutex);
    m_idle.push_back(std::move(connection));
    m_released.notify_one();
}

base::Result<void> PostgresPool::writeUnit(const std::function<base::Result<void>(SqlSession&)>& work)
{
    return use([&](PostgresConnection& pg) { return inTransaction<Transaction>(pg, work); });
}

base::Result<void> PostgresPool::writeUnitUnder(const SharedLock& lock,
    const std::function<base::Result<void>(SqlSession&)>& work)
{
    // Lives on this stack and is queued by address, as is the caller's work, so both must last
    // until run() returns.
    QueuedWrite write;
    write.work = &work;
    m_queued.run(lock.name, write, [this](const std::vector<QueuedWrite*>& group) { runTogether(group); });
    // An exception from the work, caught in runTogether(), is thrown on to the caller that
    // supplied it.
    if (write.exception)
        std::rethrow_exception(write.exception);
    return write.answer;
}

std::size_t PostgresPool::writesWaitingFor(const SharedLock& lock)
{
    return m_queued.waiting(lock.name);
}

void PostgresPool::runTogether(const std::vector<QueuedWrite*>& group)
{
    auto run = [](QueuedWrite& write, auto&& unit) {
        // Tells a member whose work was reached from one that a failed BEGIN or savepoint kept
        // from running.
        write.ran = true;
        try {
            write.answer = unit();
        } catch (...) {
            write.exception = std::current_exception();
            // An exception also counts as a failed answer, so the group undoes this member's
            // changes like those of one that returned an error.
            write.answer = base::Error{base::ErrorCode::internal, "database_error", "the write failed"};
        }
    };
    // A lone write needs no savepoints and runs as an ordinary unit.
    if (group.size() == 1) {
        run(*group.front(), [&] { return writeUnit(*group.front()->work); });
        return;
    }
    // One round trip between two writes: the savepoint of the one before released and the
    // next one's set, or the one before undone to its savepoint, which the next one keeps.
    auto together = use([&](PostgresConnection& pg) -> base::Result<void> {
        Transaction transaction(pg);
        if (auto begun = pg.execute("SAVEPOINT queued_write"); !begun)
            return begun;
        for (std::size_t i = 0; i < group.size(); ++i) {
            auto& write = *group[i];
            run(write, [&] { return (*write.work)(pg); });
            bool last = i + 1 == group.size();
            // For three writes of which the second fails, the first is released, the second undone
            // and the third committed with the first. A failed last member is undone as well,
            // since COMMIT on a failed transaction would roll back the whole group; a last one
            // that succeeded needs nothing before COMMIT.
            const char* between = !write.answer ? "ROLLBACK TO SAVEPOINT queued_write"
                : last                          ? nullptr
                                                : "RELEASE SAVEPOINT queued_write; SAVEPOINT queued_write";
            if (between)
                if (auto ended = pg.execute(between); !ended)
                    return ended;
        }
        return transaction.commit();
    });
    // A failed transaction undid every member: each that had not failed by itself fails with it.
    if (!together)
        for (auto* write : group)
            if (!write->ran || write->answer)
                write->answer = together.error();
}

base::Result<void> PostgresPool::readUnit(const std::function<void(SqlSession&)>& work)
{
    // No transaction is opened, so two statements of one work may see different states of the
    // data. The work returns nothing, so it must keep its statements' errors itself.
    return use([&](PostgresConnection& pg) -> base::Result<void> {
        work(pg);
        return {};
    });
}

}
