#include "store/server/SqlTransaction.h"

namespace store::server {

SqlTransaction::SqlTransaction(SqlConnection& connection)
    : m_connection(connection)
    , m_begun(connection.execute("BEGIN IMMEDIATE"))
{
}

SqlTransaction::~SqlTransaction()
{
    if (m_begun && !m_finished)
        (void)m_connection.execute("ROLLBACK");
}

base::Result<void> SqlTransaction::commit()
{
    if (!m_begun)
        return m_begun.error();
    auto committed = m_connection.execute("COMMIT");
    if (committed)
        m_finished = true;
    return committed;
}

}
