#include "store/server/sqlite/SqliteStatementCache.h"

namespace store::server {

SqliteStatement& SqliteStatementCache::statement(std::string_view sql)
{
    auto found = m_statements.find(std::string(sql));
    if (found != m_statements.end()) {
        found->second->reset();
        return *found->second;
    }
    // Shapes are few; should some caller make unbounded ones, start over rather than grow.
    if (m_statements.size() >= capacity)
        m_statements.clear();
    auto inserted = m_statements.emplace(std::string(sql), std::make_unique<SqliteStatement>(m_connection, sql));
    return *inserted.first->second;
}

}
