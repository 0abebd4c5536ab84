/*
 * Switches the search indexes to pending lists before a bulk load and back after it, each
 * statement running outside a transaction.
 */
#include "store/server/postgresql/PostgresImport.h"

#include "store/server/postgresql/PostgresRecordDialect.h"

namespace store::server {

base::Result<void> PostgresImport::start()
{
    return m_postgres.pool().use([](PostgresConnection& pg) -> base::Result<void> {
        for (const auto& index : PostgresRecordDialect::searchIndexes())
            if (auto done = pg.execute("ALTER INDEX " + index + " SET (fastupdate = on)"); !done)
                return done;
        return {};
    });
}

base::Result<void> PostgresImport::finish()
{
    return m_postgres.pool().use([](PostgresConnection& pg) -> base::Result<void> {
        for (const auto& index : PostgresRecordDialect::searchIndexes()) {
            // Switched off before the merge, so that later writes do not fill the list again.
            if (auto done = pg.execute("ALTER INDEX " + index + " SET (fastupdate = off)"); !done)
                return done;
            if (auto merged = pg.query("SELECT gin_clean_pending_list($1::regclass)", {index}); !merged)
                return merged.error();
        }
        // VACUUM refuses to run inside a transaction block, so it is sent alone.
        return pg.execute("VACUUM (ANALYZE)");
    });
}

}
