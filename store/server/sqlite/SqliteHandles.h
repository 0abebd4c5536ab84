#pragma once

// Owners of SQLite's C handles, so that no code closes, finalizes or frees one by hand:
// each is released once, when its owner goes, and a handle that was never opened is
// never released.
//
//   SqliteConnectionHandle connection(opened);       // sqlite3_close_v2 when it goes
//   SqliteStatementHandle statement(prepared);       // sqlite3_finalize
//   SqliteText message(errorText);                   // sqlite3_free
//
// sqlite3_close_v2 lets a connection go before its statements: it closes once the last
// one is finalized.

#include <sqlite3.h>

#include "base/CHandle.h"

namespace store::server {

using SqliteConnectionHandle = base::CHandle<sqlite3, sqlite3_close_v2>;
using SqliteStatementHandle = base::CHandle<sqlite3_stmt, sqlite3_finalize>;
using SqliteText = base::CHandle<char, sqlite3_free>;

}
