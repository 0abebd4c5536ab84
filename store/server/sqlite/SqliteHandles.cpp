/*
 * Function objects that pass each SQLite handle to its own release call; all three calls accept
 * null.
 */
#include "store/server/sqlite/SqliteHandles.h"

#include <sqlite3.h>

namespace store::server {

void SqliteConnectionCloser::operator()(sqlite3* connection) const
{
    sqlite3_close_v2(connection);
}

void SqliteStatementFinalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

void SqliteFree::operator()(char* text) const
{
    sqlite3_free(text);
}

}
