/*
 * Runs fixed statistics queries over one libpq connection, opened in the constructor, and turns
 * the text results into numbers. The readers share query(), which either returns a result holding
 * rows or throws, so they read fields without checking again.
 */
#include "store/PostgresFigures.h"

#include <cstdlib>
#include <stdexcept>

#include <libpq-fe.h>

namespace storebench {

PostgresFigures::PostgresFigures(const std::string& url)
{
    m_connection.reset(PQconnectdb(url.c_str()));
    // libpq returns a connection object even when connecting fails, and null only when it cannot
    // allocate one, so both cases are tested before asking for its message.
    if (!m_connection || PQstatus(m_connection.get()) != CONNECTION_OK)
        throw std::runtime_error("cannot connect to " + url + ": "
            + (m_connection ? PQerrorMessage(m_connection.get()) : "out of memory"));
}

store::server::PgResultHandle PostgresFigures::query(const char* sql)
{
    store::server::PgResultHandle result(PQexec(m_connection.get(), sql));
    // Only a statement that returns rows passes, even if it returns none; a command without a
    // result set would throw too.
    if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw std::runtime_error(std::string("PostgreSQL figures: ") + PQerrorMessage(m_connection.get()));
    return result;
}

std::vector<PostgresFigures::Table> PostgresFigures::tables()
{
    // The row counts are the statistics system's estimates, not an exact count.
    auto result = query("SELECT relname, pg_table_size(relid), pg_indexes_size(relid), n_live_tup, n_dead_tup,"
                        " autovacuum_count FROM pg_stat_user_tables WHERE schemaname = 'public'"
                        " ORDER BY pg_total_relation_size(relid) DESC");
    std::vector<Table> tables;
    auto number = [&](int row, int column) { return std::atoll(PQgetvalue(result.get(), row, column)); };
    for (int row = 0; row < PQntuples(result.get()); ++row)
        tables.push_back({PQgetvalue(result.get(), row, 0), number(row, 1), number(row, 2), number(row, 3),
            number(row, 4), number(row, 5)});
    return tables;
}

long long PostgresFigures::databaseBytes()
{
    auto result = query("SELECT pg_database_size(current_database())");
    return std::atoll(PQgetvalue(result.get(), 0, 0));
}

PostgresFigures::IdleInTransaction PostgresFigures::idleInTransaction()
{
    // With no matching connection, max() is NULL and coalesce makes it 0; count(*) still gives one
    // row, so reading row 0 is sound. This connection leaves itself out by its backend pid.
    auto result = query("SELECT count(*), coalesce(extract(epoch FROM max(clock_timestamp() - state_change)), 0)"
                        " FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()"
                        " AND state IN ('idle in transaction', 'idle in transaction (aborted)')");
    return {std::atoi(PQgetvalue(result.get(), 0, 0)), std::atof(PQgetvalue(result.get(), 0, 1))};
}

}
