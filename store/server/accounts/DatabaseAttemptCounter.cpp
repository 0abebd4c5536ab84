/*
 * Stores each attempt as one row and derives the limit from the rows still inside the window.
 * waitFor() reads a key's newest rows and turns the oldest of them into a waiting time; count()
 * removes expired rows and adds the new one within a single write. Both take the time from
 * nowMilliseconds(), so window edges and stored times share one unit.
 */
#include "store/server/accounts/DatabaseAttemptCounter.h"

#include "store/server/database/WallClock.h"

#include <algorithm>
#include <vector>

#include "base/Log.h"

namespace store::server {

DatabaseAttemptCounter::DatabaseAttemptCounter(Database& database, std::string name, AttemptLimit limit)
    : m_database(database)
    , m_name(std::move(name))
    , m_limit(limit)
{
}

std::string DatabaseAttemptCounter::attemptTable(const SqlTypes& types)
{
    std::string key = types.key;
    return "CREATE TABLE attempt (counter " + key + " NOT NULL, key " + key + " NOT NULL, at " + std::string(types.integer)
        + " NOT NULL); CREATE INDEX attempt_by_key ON attempt(counter, key, at);";
}

std::chrono::milliseconds DatabaseAttemptCounter::waitFor(const std::string& key)
{
    // A limit of 0 admits nothing. Returning here also keeps times->back() below from running on
    // an empty list, since no size is less than 0.
    if (m_limit.limit == 0)
        return m_limit.window;
    auto now = nowMilliseconds();
    auto window = m_limit.window.count();
    // The newest `limit` attempts within the window: with that many, the oldest of them
    // decides when the key may try again.
    auto times = m_database.read([&](SqlSession& sql) -> base::Result<std::vector<std::int64_t>> {
        std::vector<std::int64_t> found;
        auto ran = sql.run("SELECT at FROM attempt WHERE counter = ? AND key = ? AND at > ? ORDER BY at DESC LIMIT ?",
            {m_name, key, now - window, static_cast<std::int64_t>(m_limit.limit)},
            [&](const SqlRow& row) { found.push_back(row.integer(0)); });
        if (!ran)
            return ran.error();
        return found;
    });
    if (!times) {
        base::log("attempts: cannot read the count of " + m_name + ": " + times.error().message);
        return std::chrono::milliseconds::zero();
    }
    if (times->size() < m_limit.limit)
        return std::chrono::milliseconds::zero();
    // With a window of 900000 ms and the deciding attempt made 600000 ms ago, 300000 ms remain. A
    // full window must not yield zero, because allows() reads zero as free.
    return std::chrono::milliseconds(std::max<std::int64_t>(1, times->back() + window - now));
}

void DatabaseAttemptCounter::count(const std::string& key)
{
    auto now = nowMilliseconds();
    auto expired = now - m_limit.window.count();
    // The atomic increment gives each concurrent call its own number. The sweep reaches keys that
    // never come back, whose rows the per-key delete would leave behind.
    bool sweep = ++m_counted % 1000 == 0;
    auto counted = m_database.write([&](SqlSession& sql) -> base::Result<void> {
        // "at <= expired" is the exact complement of the "at > now - window" in waitFor(), so no
        // row that still counts is deleted.
        auto old = sweep ? sql.run("DELETE FROM attempt WHERE counter = ? AND at <= ?", {m_name, expired})
                         : sql.run("DELETE FROM attempt WHERE counter = ? AND key = ? AND at <= ?", {m_name, key, expired});
        if (!old)
            return old.error();
        return succeeded(sql.run("INSERT INTO attempt(counter, key, at) VALUES (?, ?, ?)", {m_name, key, now}));
    });
    if (!counted)
        base::log("attempts: cannot count for " + m_name + ": " + counted.error().message);
}

}
