#pragma once

// Database: what the record table, the accounts and the files ask of a storage engine:
// units of work, each on one connection (a SqlSession) for as long as it runs. A write
// is one transaction: what it did is committed once write() returns its answer, and an
// error it returns (or a failed commit) undoes all of it. Reads see the last committed
// state and may run beside each other and beside writes.
//
//   auto stored = database.write([&](SqlSession& sql) -> base::Result<void> {
//       if (auto done = sql.run("DELETE FROM password_reset WHERE user_id = ?", {userId}); !done)
//           return done.error();
//       return succeeded(sql.run("INSERT INTO password_reset ... VALUES (?, ?, ?, ?)", {...}));
//   });
//   auto user = database.read([&](SqlSession& sql) { return firstRow(sql, "SELECT ...", {digest}, readUser); });
//
// Works return a base::Result.
//
// SqliteDatabase commits the writes that wait together as one group on its one writer,
// each a savepoint of its own, and reads on connections of their own; PostgresPool runs
// each unit on a pooled connection. Keep slow work (password hashing, file I/O) outside
// both. A unit must not start another.
//
// A write that takes a lock many writes wait for (an event's row, for its joins) names it:
// the writes naming one lock in this process may then commit together, one after the
// other in the order they came, each a savepoint of its own, so that they wait for one
// commit between them rather than for one each while the lock is held.
//
//   auto joined = database.write(SharedLock{"Event:" + eventId}, [&](SqlSession& sql) { ... });

#include "store/server/database/SqlSession.h"
#include "store/server/metrics/Metrics.h"

#include <prometheus/counter.h>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "base/Result.h"

namespace store::server {

// Whether T is a base::Result (what an engine's own run() may turn into an error).
template<typename T>
inline constexpr bool isResult = false;
template<typename T>
inline constexpr bool isResult<base::Result<T>> = true;

// An engine's writeUnit(): `work` between `Transaction`'s begin (its constructor) and its
// commit(); an early return rolls it back.
template<typename Transaction, typename Connection>
base::Result<void> inTransaction(Connection& connection, const std::function<base::Result<void>(SqlSession&)>& work)
{
    Transaction transaction(connection);
    if (auto done = work(connection); !done)
        return done;
    return transaction.commit();
}

// The lock a write takes first and that other writes wait for, by a name of the caller's.
struct SharedLock {
    std::string name;
};

class Database {
public:
    virtual ~Database() = default;

    // Calls work(SqlSession&) -> base::Result<T> in a transaction, and returns its answer
    // once committed, or the error that undid it.
    template<typename Work>
    auto write(Work&& work) -> std::invoke_result_t<Work, SqlSession&>
    {
        return writeAnswer(nullptr, work);
    }

    // As write(), for a write whose first step takes `lock`: it may commit together with
    // the other writes of `lock` waiting beside it (above).
    template<typename Work>
    auto write(const SharedLock& lock, Work&& work) -> std::invoke_result_t<Work, SqlSession&>
    {
        return writeAnswer(&lock, work);
    }

    // Calls work(SqlSession&) -> base::Result<T> on a connection that reads, and returns
    // its answer (or why no connection could be had).
    template<typename Work>
    auto read(Work&& work) -> std::invoke_result_t<Work, SqlSession&>
    {
        using Answer = std::invoke_result_t<Work, SqlSession&>;
        std::optional<Answer> answer;
        auto unit = readUnit([&](SqlSession& session) { answer.emplace(work(session)); });
        if (!unit) {
            countFailure(unit.error());
            return unit.error();
        }
        if constexpr (isResult<Answer>) {
            if (!*answer)
                countFailure(answer->error());
        }
        return std::move(*answer);
    }

    // The engine's numbers for a scrape (its waits, its groups or connections) and the
    // units that failed (zelvio_database_errors_total).
    virtual void collectMetrics(MetricFamilies& families) const = 0;

protected:
    // `work` in one transaction, committed when it succeeds; its error or the commit's
    // is the answer.
    virtual base::Result<void> writeUnit(const std::function<base::Result<void>(SqlSession&)>& work) = 0;
    // The same for a write that takes `lock` first; an engine whose writes commit in groups
    // anyway runs it as any other.
    virtual base::Result<void> writeUnitUnder(const SharedLock& lock,
        const std::function<base::Result<void>(SqlSession&)>& work)
    {
        (void)lock;
        return writeUnit(work);
    }
    // `work` on a reading connection; an error when none could be had (then `work` did
    // not run).
    virtual base::Result<void> readUnit(const std::function<void(SqlSession&)>& work) = 0;

    // zelvio_database_errors_total: the units that ended in the database's failure (an
    // internal or unavailable error, not a refusal of the work's own), by reason.
    void collectFailures(MetricFamilies& families) const;
    // zelvio_database_wait_seconds, for the engine to observe its waits in.
    static prometheus::Family<prometheus::Histogram> waitFamily();

private:
    void countFailure(const base::Error& error);

    prometheus::Family<prometheus::Counter> m_failures{"zelvio_database_errors_total",
        "Units of work the database failed (unreachable, timed out, an error of its own), by reason.", {}};

    template<typename Work>
    auto writeAnswer(const SharedLock* lock, Work& work) -> std::invoke_result_t<Work, SqlSession&>
    {
        using Answer = std::invoke_result_t<Work, SqlSession&>;
        std::optional<Answer> answer;
        auto unit = [&](SqlSession& session) -> base::Result<void> {
            answer.emplace(work(session));
            if (!*answer)
                return answer->error();
            return {};
        };
        auto done = lock ? writeUnitUnder(*lock, unit) : writeUnit(unit);
        if (!done) {
            countFailure(done.error());
            return done.error();
        }
        return std::move(*answer);
    }
};

}
