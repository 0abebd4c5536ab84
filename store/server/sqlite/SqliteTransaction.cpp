/*
 * SQLite's autocommit flag, read once at construction, picks a real transaction or a savepoint,
 * and commit() and the destructor both follow that choice.
 */
#include "store/server/sqlite/SqliteTransaction.h"

#include <sqlite3.h>

namespace store::server {

SqliteTransaction::SqliteTransaction(SqliteConnection& connection)
    : m_connection(connection)
    , m_nested(sqlite3_get_autocommit(connection.handle()) == 0)
    , m_deferredBefore(connection.deferredCount())
    , m_begun(connection.execute(m_nested ? "SAVEPOINT write" : "BEGIN IMMEDIATE"))
{
}

SqliteTransaction::~SqliteTransaction()
{
    if (!m_begun || m_finished)
        return;
    m_connection.dropDeferredAfter(m_deferredBefore);
    // ROLLBACK TO undoes the changes but keeps the savepoint open; RELEASE then removes it.
    if (m_nested)
        (void)m_connection.execute("ROLLBACK TO write; RELEASE write");
    else
        (void)m_connection.execute("ROLLBACK");
}

base::Result<void> SqliteTransaction::commit()
{
    if (!m_begun)
        return m_begun.error();
    if (!m_nested) {
        if (auto ran = m_connection.runDeferred(); !ran)
            return ran;
    }
    // A failed COMMIT leaves m_finished false, so the destructor still rolls back.
    auto committed = m_connection.execute(m_nested ? "RELEASE write" : "COMMIT");
    if (committed)
        m_finished = true;
    return committed;
}

}
