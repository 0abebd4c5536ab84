#pragma once

// Owners of libpq's C handles, so that no code finishes a connection or clears a result
// by hand: each is released once, when its owner goes.
//
//   PgConnectionHandle connection(PQconnectdb(url));   // PQfinish when it goes
//   PgResultHandle result(PQexec(connection.get(), "SELECT 1"));   // PQclear

#include <libpq-fe.h>

#include "base/CHandle.h"

namespace store::server {

using PgConnectionHandle = base::CHandle<pg_conn, PQfinish>;
using PgResultHandle = base::CHandle<pg_result, PQclear>;

}
