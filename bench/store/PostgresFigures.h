#pragma once

// PostgresFigures: what a benchmark reads off the store's PostgreSQL database while the
// service runs on it: each table's size beside its indexes' and its live and dead rows
// (bloat shows as size that the live rows do not explain, and as dead rows that stay),
// the database's size, and the connections to the database (the service's: this one
// aside, nothing else connects to it) that sit inside a transaction between two statements.
//
//   storebench::PostgresFigures figures(url);
//   for (const auto& table : figures.tables()) std::printf("%s %lld\n", table.name.c_str(), table.heapBytes);
//   auto idle = figures.idleInTransaction();     // how many, the longest for how long
//
// One connection of its own; throws std::runtime_error when it cannot connect or a query
// fails.

#include "store/server/postgresql/PostgresHandles.h"

#include <string>
#include <vector>

namespace storebench {

class PostgresFigures {
public:
    explicit PostgresFigures(const std::string& url);

    struct Table {
        std::string name;
        long long heapBytes = 0;  // the table with its TOAST, without indexes
        long long indexBytes = 0;
        long long liveRows = 0;
        long long deadRows = 0;
        long long autovacuums = 0;
    };
    // The tables of the public schema, largest first.
    std::vector<Table> tables();
    long long databaseBytes();

    struct IdleInTransaction {
        int connections = 0;
        double longestSeconds = 0; // since the connection's last statement ended
    };
    IdleInTransaction idleInTransaction();

private:
    store::server::PgResultHandle query(const char* sql);

    store::server::PgConnectionHandle m_connection;
};

}
