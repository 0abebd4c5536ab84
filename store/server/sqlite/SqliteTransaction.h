#pragma once

// SqliteTransaction: BEGIN IMMEDIATE on construction; commit() makes the changes durable
// (with synchronous=FULL they are on disk when it returns); a transaction that was not
// committed rolls back when the object dies, so an early return leaves nothing
// half-written.
//
// Inside a transaction already open (the writes of one group commit, SqliteDatabase.h) it is a
// savepoint instead: commit() releases it into the enclosing transaction, which the
// group commits (and syncs) once for all its writes; rolling back undoes this one's
// changes only, and drops the work it deferred (SqliteConnection::beforeCommit). An
// outermost transaction runs the deferred work just before its COMMIT.

#include "store/server/sqlite/SqliteConnection.h"

namespace store::server {

class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteConnection& connection);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // Whether BEGIN worked; when it did not, commit() reports the reason.
    bool isOpen() const { return m_begun.ok(); }
    base::Result<void> commit();

private:
    SqliteConnection& m_connection;
    bool m_nested;
    std::size_t m_deferredBefore; // the connection's deferred work when it began
    base::Result<void> m_begun;
    bool m_finished = false;
};

}
