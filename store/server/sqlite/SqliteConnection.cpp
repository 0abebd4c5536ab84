/*
 * Runs SQL on a borrowed handle and queues work around the commit. Statements come from the cache
 * while it has room, otherwise they live as long as this connection object. Both queues belong to
 * the caller, and SQLite's autocommit flag decides whether work is queued or runs at once.
 */
#include "store/server/sqlite/SqliteConnection.h"

#include "store/server/database/DatabaseErrors.h"
#include "store/server/sqlite/SqliteHandles.h"

#include <sqlite3.h>

namespace store::server {

base::Result<std::int64_t> SqliteConnection::run(std::string_view sql, const SqlValues& values, const RowReader& reader)
{
    SqliteStatement* kept = m_cache ? m_cache->find(sql) : nullptr;
    // A reader that threw leaves the statement mid-step, and SQLite refuses to bind values until
    // it is reset.
    if (kept)
        kept->reset();
    else if (m_cache && m_cache->hasRoom())
        kept = &m_cache->keep(sql, SqliteStatement(m_handle, sql));
    // A deque keeps earlier elements in place as it grows, so a nested run() from a reader cannot
    // invalidate this reference.
    SqliteStatement& statement = kept ? *kept : m_uncached.emplace_back(m_handle, sql);
    statement.bindAll(values);
    base::Result<std::int64_t> outcome = std::int64_t{0};
    while (true) {
        auto row = statement.step();
        if (!row) {
            outcome = row.error();
            break;
        }
        if (!*row) {
            outcome = static_cast<std::int64_t>(statement.changes());
            break;
        }
        if (reader)
            reader(statement);
    }
    // Reset at once: a statement left stepping would keep its read snapshot open.
    statement.reset();
    return outcome;
}

base::Result<void> SqliteConnection::deferToCommit(std::function<base::Result<void>(SqlSession&)> work)
{
    return beforeCommit([work = std::move(work)](SqliteConnection& connection) { return work(connection); });
}

void SqliteConnection::afterCommit(std::function<void()> callback)
{
    if (!m_afterCommit || sqlite3_get_autocommit(m_handle))
        return callback();
    m_afterCommit->push_back(std::move(callback));
}

base::Result<void> SqliteConnection::beforeCommit(Deferred work)
{
    if (!m_beforeCommit || sqlite3_get_autocommit(m_handle))
        return work(*this);
    m_beforeCommit->push_back(std::move(work));
    return {};
}

base::Result<void> SqliteConnection::runDeferred()
{
    if (!m_beforeCommit)
        return {};
    // Taken out first, so work that defers more appends to the emptied list and not to the one
    // being iterated.
    auto works = std::move(*m_beforeCommit);
    m_beforeCommit->clear();
    for (auto& work : works)
        if (auto done = work(*this); !done)
            return done;
    return {};
}

void SqliteConnection::dropDeferredAfter(std::size_t kept)
{
    // With kept 3 and five entries, the last two go; without the size check, a larger kept would
    // append empty functions.
    if (m_beforeCommit && m_beforeCommit->size() > kept)
        m_beforeCommit->resize(kept);
}

base::Result<void> SqliteConnection::execute(const char* sql)
{
    char* written = nullptr;
    int code = sqlite3_exec(m_handle, sql, nullptr, nullptr, &written);
    SqliteText message(written);
    if (code == SQLITE_OK)
        return {};
    return databaseError(std::string(sqlite3_errstr(code)) + ": " + (message ? message.get() : ""));
}

}
