#pragma once

// PostgresPool: the PostgreSQL storage's Database: its connections, opened as they are needed up
// to `size`, each used by one caller at a time.
//
//   auto pool = PostgresPool::open(url, 16);               // Result: the first connection
//   auto rows = pool->use([&](PostgresConnection& pg) { return pg.query(...); });
//
// use() waits for a free connection when all are busy. A connection goes back to the
// pool outside any transaction (one its work left open is rolled back as it comes back,
// so that none waits in a transaction between two requests); one that was lost is
// reconnected when next handed out.
// A connection that cannot be made then is an unavailable error ("database_unavailable",
// its cause in the log); the first one, made by open(), says why.
//
// The writes of one SharedLock queue: whichever finds none of them running leads, and
// runs every one waiting in one transaction, in the order they came, each in a savepoint
// of its own (one that fails is undone alone), and commits them with one COMMIT. Without
// it, each would hold the lock across its own commit while the others wait: a row that
// every write of a crowd locks would take them at one commit's time each.

#include "store/server/database/Database.h"
#include "store/server/database/QueuedGroups.h"
#include "store/server/postgresql/PostgresConnection.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "base/Result.h"

namespace store::server {

class PostgresPool : public Database {
public:
    static base::Result<std::unique_ptr<PostgresPool>> open(std::string url, std::size_t size,
        StatementLimits limits = StatementLimits::service);

    template<typename Work>
    auto use(Work&& work) -> std::invoke_result_t<Work, PostgresConnection&>
    {
        using Answer = std::invoke_result_t<Work, PostgresConnection&>;
        auto lease = acquire();
        if (!lease) {
            if constexpr (isResult<Answer>)
                return lease.error();
            else
                return Answer{};
        }
        Lease held(*this, std::move(*lease));
        return work(*held.connection);
    }

    // Each unit's wait for a connection, the connections open and idle, and the failed units.
    void collectMetrics(MetricFamilies& families) const override;

    // How many writes of `lock` wait for the one running to end (diagnostics, tests).
    std::size_t writesWaitingFor(const SharedLock& lock);

protected:
    // The seam (Database.h): a write is a transaction on a pooled connection, a read
    // a statement or more on one.
    base::Result<void> writeUnit(const std::function<base::Result<void>(SqlSession&)>& work) override;
    base::Result<void> readUnit(const std::function<void(SqlSession&)>& work) override;
    base::Result<void> writeUnitUnder(const SharedLock& lock,
        const std::function<base::Result<void>(SqlSession&)>& work) override;

private:
    // One write waiting for its lock's queue, and what became of it.
    struct QueuedWrite {
        const std::function<base::Result<void>(SqlSession&)>* work = nullptr;
        base::Result<void> answer;
        std::exception_ptr exception;
        bool ran = false;
    };
    // Runs `group` in one transaction (above); each member's answer is its own or the
    // transaction's failure.
    void runTogether(const std::vector<QueuedWrite*>& group);

    // Gives its connection back when it goes.
    struct Lease {
        Lease(PostgresPool& pool, std::unique_ptr<PostgresConnection> held) : pool(pool), connection(std::move(held)) {}
        ~Lease() { pool.release(std::move(connection)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        PostgresPool& pool;
        std::unique_ptr<PostgresConnection> connection;
    };

    PostgresPool(std::string url, std::size_t size, StatementLimits limits)
        : m_url(std::move(url)), m_size(size), m_limits(limits) {}
    base::Result<std::unique_ptr<PostgresConnection>> acquire();
    void release(std::unique_ptr<PostgresConnection> connection);

    std::string m_url;
    std::size_t m_size;
    StatementLimits m_limits;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    std::vector<std::unique_ptr<PostgresConnection>> m_idle;
    std::size_t m_open = 0;
    prometheus::Family<prometheus::Histogram> m_waitFamily = waitFamily();
    prometheus::Histogram& m_waits = m_waitFamily.Add({{"engine", "postgresql"}}, secondsBuckets());
    QueuedGroups<QueuedWrite> m_queued;
};

}
