/*
 * Opens a transaction or a savepoint, and picks the matching commit and rollback from m_nested,
 * which is read before anything begins.
 */
#include "store/server/SqlTransaction.h"

#include <sqlite3.h>

namespace store::server {

SqlTransaction::SqlTransaction(SqlConnection& connection)
    : m_connection(connection)
    , m_nested(sqlite3_get_autocommit(connection.handle()) == 0)
    , m_begun(connection.execute(m_nested ? "SAVEPOINT write" : "BEGIN IMMEDIATE"))
{
}

SqlTransaction::~SqlTransaction()
{
    if (!m_begun || m_finished)
        return;
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE must follow to
    // remove it.
    if (m_nested)
        (void)m_connection.execute("ROLLBACK TO write; RELEASE write");
    else
        (void)m_connection.execute("ROLLBACK");
}

base::Result<void> SqlTransaction::commit()
{
    if (!m_begun)
        return m_begun.error();
    auto committed = m_connection.execute(m_nested ? "RELEASE write" : "COMMIT");
    if (committed)
        m_finished = true;
    return committed;
}

}
