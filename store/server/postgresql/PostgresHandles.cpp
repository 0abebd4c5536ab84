/*
 * Passes a connection to PQfinish and a result to PQclear, which release them.
 */
#include "store/server/postgresql/PostgresHandles.h"

#include <libpq-fe.h>

namespace store::server {

void PgConnectionCloser::operator()(pg_conn* connection) const
{
    PQfinish(connection);
}

void PgResultClearer::operator()(pg_result* result) const
{
    PQclear(result);
}

}
