/*
 * Ends an import by running ANALYZE inside one database write.
 */
#include "store/server/sqlite/SqliteImport.h"

namespace store::server {

base::Result<void> SqliteImport::finish()
{
    return m_storage.database().write([](SqlSession& sql) { return sql.execute("ANALYZE"); });
}

}
