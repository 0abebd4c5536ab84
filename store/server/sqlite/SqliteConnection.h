#pragma once

// SqliteConnection: what code holding the database lock works with (see SqliteDatabase::run):
// prepare statements, run plain SQL, open a transaction. It does not own the SQLite
// handle; it is valid only inside the SqliteDatabase::run call that handed it out.
//
//   database.run([&](SqliteConnection& sql) -> base::Result<void> {
//       SqliteTransaction transaction(sql);
//       auto insert = sql.prepare("INSERT INTO thing(id) VALUES (?1)");
//       insert.bind(1, id);
//       if (auto done = insert.run(); !done) return done.error();
//       return transaction.commit();
//   });
//
// run() (the seam, SqlSession.h) keeps each statement prepared between calls (in the
// connection's StatementCache) and resets it once it has run, so none keeps a read
// snapshot open.
//
// beforeCommit(work) runs `work` inside the transaction, but only once every savepoint in
// it has ended, just before it commits: for writes to full-text (FTS5) tables, which write
// out what they hold in memory at every savepoint that begins after them. Inside a group
// commit each write is a savepoint, so a search entry written in each would cost a new
// index segment per write; deferred, the group's entries go out as one.

#include "store/server/database/SqlSession.h"
#include "store/server/database/StatementCache.h"
#include "store/server/sqlite/SqliteStatement.h"

#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "base/Result.h"

struct sqlite3;

namespace store::server {

using SqliteStatementCache = StatementCache<SqliteStatement>;

class SqliteConnection : public SqlSession {
public:
    using Deferred = std::function<base::Result<void>(SqliteConnection&)>;

    explicit SqliteConnection(sqlite3* handle, SqliteStatementCache* cache = nullptr,
        std::vector<std::function<void()>>* afterCommit = nullptr, std::vector<Deferred>* beforeCommit = nullptr)
        : m_handle(handle)
        , m_cache(cache)
        , m_afterCommit(afterCommit)
        , m_beforeCommit(beforeCommit)
    {
    }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    SqliteStatement prepare(std::string_view sql) { return SqliteStatement(m_handle, sql); }
    // Runs SQL text that carries no values from outside (schema, pragmas, BEGIN).
    base::Result<void> execute(const char* sql);

    // The seam (SqlSession.h): a statement from the cache, reset once it has run.
    base::Result<std::int64_t> run(std::string_view sql, const SqlValues& values = {},
        const RowReader& reader = nullptr) override;
    base::Result<void> execute(const std::string& sql) override { return execute(sql.c_str()); }
    base::Result<void> deferToCommit(std::function<base::Result<void>(SqlSession&)> work) override;

    sqlite3* handle() const { return m_handle; }

    // Runs `callback` once what this connection wrote is committed: at once when no
    // transaction is open, else after the enclosing group commit (never, if it fails).
    // For effects that others may act on only once the data is there (a new column
    // made known to queries).
    void afterCommit(std::function<void()> callback);

    // Runs `work` on this connection just before the outermost open transaction commits,
    // after every savepoint in it (in the order given; an error fails that commit and
    // rolls it back), or at once when no transaction is open or the connection keeps no
    // list (a reader). A savepoint rolled back drops the work deferred inside it
    // (SqliteTransaction does that).
    base::Result<void> beforeCommit(Deferred work);
    // Runs the deferred work in order and forgets it; the first error stops it.
    base::Result<void> runDeferred();
    // How much work is deferred, and dropping what was deferred after the first `kept`.
    std::size_t deferredCount() const { return m_beforeCommit ? m_beforeCommit->size() : 0; }
    void dropDeferredAfter(std::size_t kept);

private:
    sqlite3* m_handle;
    SqliteStatementCache* m_cache;
    std::vector<std::function<void()>>* m_afterCommit;
    std::vector<Deferred>* m_beforeCommit;
    std::deque<SqliteStatement> m_uncached;
};

}
