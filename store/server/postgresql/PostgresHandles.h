#pragma once

// Owners of libpq's C handles, so that no code finishes a connection or clears a result
// by hand: each is released once, when its owner goes.
//
//   PgConnectionHandle connection(PQconnectdb(url));   // PQfinish when it goes
//   PgResultHandle result(PQexec(connection.get(), "SELECT 1"));   // PQclear

#include <memory>

struct pg_conn;
struct pg_result;

namespace store::server {

struct PgConnectionCloser {
    void operator()(pg_conn* connection) const;
};

struct PgResultClearer {
    void operator()(pg_result* result) const;
};

using PgConnectionHandle = std::unique_ptr<pg_conn, PgConnectionCloser>;
using PgResultHandle = std::unique_ptr<pg_result, PgResultClearer>;

}
