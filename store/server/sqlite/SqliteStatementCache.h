#pragma once

// SqliteStatementCache: the prepared statements of one SQLite connection, kept by their SQL
// text so that a query shape the service has seen before is not prepared again.
// Only for SQL whose text comes from the service itself (fixed statements, or
// RecordQuerySql shapes, which hold no values).

#include "store/server/sqlite/SqliteStatement.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;

namespace store::server {

class SqliteStatementCache {
public:
    explicit SqliteStatementCache(sqlite3* connection) : m_connection(connection) {}

    // The statement for `sql`, reset and with no values bound.
    SqliteStatement& statement(std::string_view sql);

private:
    static constexpr std::size_t capacity = 256;

    sqlite3* m_connection;
    std::unordered_map<std::string, std::unique_ptr<SqliteStatement>> m_statements;
};

}
