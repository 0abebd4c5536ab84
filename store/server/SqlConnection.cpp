/*
 * Runs plain SQL through sqlite3_exec and turns a failure into a "database_error", copying
 * SQLite's message before freeing it.
 */
#include "store/server/SqlConnection.h"

#include <sqlite3.h>

namespace store::server {

kit::Result<void> SqlConnection::execute(const char* sql)
{
    char* message = nullptr;
    int code = sqlite3_exec(m_handle, sql, nullptr, nullptr, &message);
    if (code == SQLITE_OK)
        return {};
    kit::Error error{"database_error", std::string(sqlite3_errstr(code)) + ": " + (message ? message : "")};
    sqlite3_free(message);
    return error;
}

}
