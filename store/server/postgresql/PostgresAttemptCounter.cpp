/*
 * Limits attempts per key over a sliding window, with one database row for each counted attempt.
 * waitFor only reads and tells how long the key must wait, zero meaning it may go ahead; count
 * adds a row and clears out expired ones. The two are separate calls, so an attempt weighs on
 * later answers only once count has been called for it.
 */
#include "store/server/postgresql/PostgresAttemptCounter.h"

#include "store/server/database/WallClock.h"

#include "base/Log.h"

namespace store::server {

PostgresAttemptCounter::PostgresAttemptCounter(PostgresPool& pool, std::string name, AttemptLimit limit)
    : m_pool(pool)
    , m_name(std::move(name))
    , m_limit(limit)
{
}

std::chrono::milliseconds PostgresAttemptCounter::waitFor(const std::string& key)
{
    // A limit of zero lets nothing through. It must be settled before the query, which would
    // return no rows and leave no oldest row to read below.
    if (m_limit.limit == 0)
        return m_limit.window;
    auto now = nowMilliseconds();
    auto window = m_limit.window.count();
    // The newest `limit` attempts within the window: with that many, the oldest of them
    // decides when the key may try again.
    auto rows = m_pool.use([&](PostgresConnection& pg) {
        return pg.query("SELECT at FROM attempt WHERE counter = $1 AND key = $2 AND at > $3 ORDER BY at DESC LIMIT $4",
            {m_name, key, now - window, static_cast<std::int64_t>(m_limit.limit)});
    });
    if (!rows) {
        base::log("attempts: cannot read the count of " + m_name + ": " + rows.error().message);
        return std::chrono::milliseconds::zero();
    }
    if (static_cast<std::size_t>(rows->count()) < m_limit.limit)
        return std::chrono::milliseconds::zero();
    // Rows come newest first, so the last is the oldest that counts. With limit 3, window 60000
    // and now 100000, rows at 95000, 80000 and 45000 give 45000 + 60000 - 100000 = 5000 ms. The
    // floor of 1 keeps a blocked key from getting the zero that means "go ahead".
    auto oldest = rows->integer(rows->count() - 1, 0);
    return std::chrono::milliseconds(std::max<std::int64_t>(1, oldest + window - now));
}

void PostgresAttemptCounter::count(const std::string& key)
{
    auto now = nowMilliseconds();
    auto expired = now - m_limit.window.count();
    // m_counted belongs to this object and starts at zero with it, so each instance sweeps on its
    // own 1,000th count. The sweep leaves out the key condition and so covers this key's expired
    // rows as well.
    bool sweep = ++m_counted % 1000 == 0;
    auto counted = m_pool.use([&](PostgresConnection& pg) -> base::Result<void> {
        PostgresTransaction transaction(pg);
        auto old = sweep ? pg.query("DELETE FROM attempt WHERE counter = $1 AND at <= $2", {m_name, expired})
                         : pg.query("DELETE FROM attempt WHERE counter = $1 AND key = $2 AND at <= $3",
                               {m_name, key, expired});
        if (!old)
            return old.error();
        auto inserted = pg.query("INSERT INTO attempt(counter, key, at) VALUES ($1, $2, $3)", {m_name, key, now});
        if (!inserted)
            return inserted.error();
        return transaction.commit();
    });
    if (!counted)
        base::log("attempts: cannot count for " + m_name + ": " + counted.error().message);
}

}
